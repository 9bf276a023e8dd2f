// Tells the running programs that the environment settings changed, after an
// installation changed environment variables.
#include "lib/msistd.h"
#include "platform/SettingsBroadcast.h"

namespace {

// Timeout in milliseconds passed to BroadcastSettingChange.
constexpr unsigned kTimeoutMilliseconds = 1000;

}  // namespace

extern "C" __attribute__((visibility("default"))) UINT SendBroadcastMessage(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(u"SendBroadcastMessage: ");
  session.Log(u"Sending the WM_SETTINGCHANGE message ...");
  int error = 0;
  // When the broadcast fails, the call leaves its error code in error, and that code is logged
  // below with its text.
  if (platform::BroadcastSettingChange("Environment", kTimeoutMilliseconds, &error)) {
    session.Log(u"Sent OK.");
    return ERROR_SUCCESS;
  }
  // The code is read as a UINT, both for the logged number and for FormatErrorMessage.
  const UINT code = static_cast<UINT>(error);
  session.Log(u"SendMessageTimeout() returns the error: " + msistd::FromUtf8(std::to_string(code)) + u" (" +
              msistd::FormatErrorMessage(code) + u").");
  // The release-notes and substitution actions always return 0, but this action returns
  // ERROR_INSTALL_FAILURE when the broadcast fails.
  return ERROR_INSTALL_FAILURE;
}
