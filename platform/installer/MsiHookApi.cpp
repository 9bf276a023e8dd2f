// System error texts and the hooks that hosts and tests use.
#include "platform/installer/ErrorText.h"
#include "platform/installer/HandleTable.h"
#include "platform/installer/TextArguments.h"
#include "platform/installer/MessageAnswers.h"
#include "platform/installer/MsiApi.h"
#include "platform/installer/Session.h"

using installer::HandleTable;

namespace {

// Returns 0 both for an unknown code and for a buffer too small for the text plus terminator; in
// the second case the partial copy is cut back to an empty string. Example: a 10-character text
// with size 5 gives "" and 0, while size 11 gives 10.
template <class Char>
DWORD SystemErrorText(DWORD code, Char* buffer, DWORD size) {
  std::string text;
  if (!buffer || !installer::ErrorText::Lookup(code, &text)) return 0;
  DWORD length = size;
  if (installer::CopyOut(text, buffer, &length) != ERROR_SUCCESS) {
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  return length;
}

}  // namespace

MSI_API DWORD MsiSystemErrorTextA(DWORD code, LPSTR buffer, DWORD size) {
  return SystemErrorText(code, buffer, size);
}

MSI_API DWORD MsiSystemErrorTextW(DWORD code, LPWSTR buffer, DWORD size) {
  return SystemErrorText(code, buffer, size);
}

MSI_API UINT QmMsiOpenHandleCount() { return HandleTable::Instance().OpenCount(); }

MSI_API UINT QmMsiDoubleCloseCount() { return HandleTable::Instance().DoubleCloseCount(); }

// Appends to the same queue the environment variable seeds, after any answers already waiting.
MSI_API void QmMsiQueueAnswer(INT answer) { installer::MessageAnswers::Instance().Queue(answer); }

MSI_API void QmMsiClearAnswers() { installer::MessageAnswers::Instance().Clear(); }

// Every log line gets a trailing "\n", and the joined text then follows the length protocol.
MSI_API UINT QmMsiGetInstallLog(MSIHANDLE session, LPSTR buffer, DWORD* length) {
  std::shared_ptr<installer::Session> opened = HandleTable::Instance().Get<installer::Session>(session);
  if (!opened) return ERROR_INVALID_HANDLE;
  std::string log;
  for (const std::string& line : opened->InstallLog()) log += line + "\n";
  return installer::CopyOut(log, buffer, length);
}

// Any mode and state reach the session without the checks MsiSetMode applies.
MSI_API UINT QmMsiSetRunMode(MSIHANDLE session, MSIRUNMODE mode, BOOL state) {
  std::shared_ptr<installer::Session> opened = HandleTable::Instance().Get<installer::Session>(session);
  if (!opened) return ERROR_INVALID_HANDLE;
  opened->SetMode(mode, state != 0);
  return ERROR_SUCCESS;
}
