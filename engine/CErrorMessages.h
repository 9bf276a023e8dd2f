// The engine's two error requests: an installer that failed to start
// (LaunchError) and a tool file that could not be saved (ToolSaveError).
#pragma once

#include "common/CountedString.h"

class CErrorMessages {
 public:
  static constexpr int kLaunchError = -1002;
  static constexpr int kToolSaveError = -1008;

  CErrorMessages();
  ~CErrorMessages();
  CErrorMessages(const CErrorMessages&) = delete;
  CErrorMessages& operator=(const CErrorMessages&) = delete;

  // out = the error request for the code (detail: the save folder for
  // kToolSaveError, unused for kLaunchError); out is empty for any other code.
  // Returns 1.
  int getErrorMessage(int code, const CountedString& detail, CountedString& out);
  int generateLaunchErrorMessage(CountedString& out);
  int generateToolSaveErrorMessage(CountedString& out, const CountedString& folder);
};
