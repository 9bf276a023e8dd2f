// What the engine asks of the system around an installer run: an entry that
// starts the media's launcher again at the next log-on, so that setup resumes
// when the installer restarts the machine.
#pragma once

#include "common/CountedString.h"

class CSystemHandler {
 public:
  CSystemHandler();
  virtual ~CSystemHandler();
  CSystemHandler(const CSystemHandler&) = delete;
  CSystemHandler& operator=(const CSystemHandler&) = delete;

  // Both return 0, also when the system refused (which is logged); -1 on an exception.
  virtual int SetWakeOnReboot(const CountedString& programFileName) = 0;
  virtual int UnSetWakeOnReboot() = 0;
};
