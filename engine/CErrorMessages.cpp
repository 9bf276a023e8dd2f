/*
 * Builds the engine's error requests for the user interface: getErrorMessage routes a code to the
 * launch-error or tool-save-error text from UiMessageText and logs each step.
 */
#include "engine/CErrorMessages.h"

#include "common/LogFile.h"
#include "engine/UiMessageText.h"

CErrorMessages::CErrorMessages() { globalLog.WriteLine("\r\nCErrorMessages - constructed", true); }

CErrorMessages::~CErrorMessages() { globalLog.WriteLine("\r\nCErrorMessages - destructed", true); }

int CErrorMessages::getErrorMessage(int code, const CountedString& detail, CountedString& out) {
  // out is cleared first, so an unknown code leaves it empty while the call still returns 1.
  out = "";
  globalLog.WriteLine("CErrorMessages.getErrorMessage-" + CountedString(code) + ":" + detail, true);
  if (code == kLaunchError) return generateLaunchErrorMessage(out);
  // detail is used, as the save folder, only in this branch; kLaunchError ignores it.
  if (code == kToolSaveError) return generateToolSaveErrorMessage(out, detail);
  return 1;
}

int CErrorMessages::generateLaunchErrorMessage(CountedString& out) {
  out = UiMessageText::LaunchErrorRequest();
  globalLog.WriteLine("\r\nCErrorMessages::generateLaunchErrorMessage()", true);
  return 1;
}

int CErrorMessages::generateToolSaveErrorMessage(CountedString& out, const CountedString& folder) {
  out = UiMessageText::ToolSaveErrorRequest(folder);
  globalLog.WriteLine("\r\nCErrorMessages::generateToolSaveErrorMessage()", true);
  return 1;
}
