// The wake-on-reboot entry in the registry: the string value "Trelliswing" of
// the current user's RunOnce key, whose data starts the media's launcher
// "Setup" in the folder above the engine's folder.
#pragma once

#include "engine/CSystemHandler.h"

class CSystemHandlerWin : public CSystemHandler {
 public:
  static const char* const kRunOnceKey;    // under HKEY_CURRENT_USER
  static const char* const kRunOnceValue;  // "Trelliswing"

  CSystemHandlerWin();
  ~CSystemHandlerWin() override;

  // Sets the run-once value to the engine's folder + "../Setup" (nothing is
  // set, and this is logged, when no command line can name that program).
  int SetWakeOnReboot(const CountedString& programFileName) override;
  // Deletes the run-once value.
  int UnSetWakeOnReboot() override;

  // The run-once data for an engine whose program file is programPath: its
  // folder (up to and including the last separator) + "../Setup", in double
  // quotes when it holds a blank or tab; empty when it holds a double quote as
  // well, which no command line can name.
  static CountedString LauncherCommand(const CountedString& programPath);
};
