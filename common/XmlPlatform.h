// XmlPlatform: the XML parser library's process-wide start. The library is
// started once, on first use, and never stopped: every document of the process,
// in whichever static or local object it lives, is released before it.
#pragma once

#include "common/CountedString.h"

class XmlPlatform {
 public:
  // True when the library is usable; on failure the message tells why (the
  // failure is remembered: later calls fail the same way without a retry).
  static bool Start(CountedString* failure = nullptr);
};
