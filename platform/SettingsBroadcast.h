// Telling every running program that a group of settings changed (Windows:
// SendMessageTimeout to HWND_BROADCAST with WM_SETTINGCHANGE and the group's
// name, e.g. "Environment"). Programs here read their environment when they
// start, so there is nobody to tell: the broadcast writes a debugger-output
// line and succeeds.
//
// Test hook: while QUENMARK_BROADCAST_RECORD names a file, each broadcast
// appends "WM_SETTINGCHANGE <area> <timeout in ms>" to it; while
// QUENMARK_BROADCAST_FAILURE is set, the broadcast fails: "timeout" with the
// Windows code 1460 (ERROR_TIMEOUT), a number with that code.
#pragma once
#include <string>

namespace platform {

constexpr int kErrorTimeout = 1460;

extern const char* const kBroadcastRecordVariable;   // "QUENMARK_BROADCAST_RECORD"
extern const char* const kBroadcastFailureVariable;  // "QUENMARK_BROADCAST_FAILURE"

// Broadcasts the change of area, waiting at most timeoutMilliseconds for each
// window. False with the Windows error code in *errorCode (when given) when
// the broadcast failed or timed out.
bool BroadcastSettingChange(const std::string& area, unsigned timeoutMilliseconds, int* errorCode);

}  // namespace platform
