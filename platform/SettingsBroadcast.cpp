#include "SettingsBroadcast.h"

#include <cstdlib>

#include "DebugOutput.h"
#include "Environment.h"
#include "FileSystem.h"

namespace platform {

const char* const kBroadcastRecordVariable = "QUENMARK_BROADCAST_RECORD";
const char* const kBroadcastFailureVariable = "QUENMARK_BROADCAST_FAILURE";

namespace {

// The error a test asked for: 0 when none.
int RequestedFailure() {
  std::string failure;
  if (!GetEnv(kBroadcastFailureVariable, &failure)) return 0;
  if (failure == "timeout") return kErrorTimeout;
  char* end = nullptr;
  const long code = std::strtol(failure.c_str(), &end, 10);
  return (!failure.empty() && end && *end == '\0' && code != 0) ? static_cast<int>(code) : kErrorTimeout;
}

}  // namespace

bool BroadcastSettingChange(const std::string& area, unsigned timeoutMilliseconds, int* errorCode) {
  std::string record;
  if (GetEnv(kBroadcastRecordVariable, &record) && !record.empty())
    AppendToFile(record, "WM_SETTINGCHANGE " + area + " " + std::to_string(timeoutMilliseconds) + "\n", 0);
  const int failure = RequestedFailure();
  if (failure != 0) {
    if (errorCode) *errorCode = failure;
    return false;
  }
  DebugOutput("WM_SETTINGCHANGE \"" + area + "\": no windows to notify\n");
  return true;
}

}  // namespace platform
