// The interactive run of the engine object: the request loop that answers the
// user interface's replies, runs installers and saves tools.
#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "engine/CErrorMessages.h"
#include "engine/DrovanquistCore.h"
#include "engine/UiMessageText.h"
#include "platform/Clock.h"

namespace {

// The pause before an install or save error is reported.
constexpr int kErrorPauseMilliseconds = 1000;
constexpr int kInstalledOlder = 1;
constexpr int kInstalledNewer = 2;
constexpr int kNotInstalled = 3;

}  // namespace

int DrovanquistCore::requestLoop() {
  for (;;) {
    try {
      uiAdapter.AwaitResult(messageText, messageName);
    } catch (...) {
      LogLine("\r\nDrovanquistCore::work () - Exception getting message from UIAdapter");
      continue;
    }
    try {
      if (actOnMessage()) return endOfConversation();
    } catch (const RequestNotSent&) {
      return kRequestNotSent;
    } catch (...) {
      LogLine("\r\nDrovanquistCore::work() - Unexpected error in core");
      return -1;
    }
    if (messageName.length > 0) previousMessageName = messageName;
    messageName = CountedString();
  }
}

int DrovanquistCore::endOfConversation() {
  // A user interface that failed before it could say goodbye (a wizard that
  // cannot open its screens ends at once) leaves the run as one that could
  // not be started, not as a finished conversation.
  const int exitCode = uiAdapter.endedUserInterfaceExitCode();
  if (exitCode == 0) return 0;
  LogLine("\r\nDrovanquistCore::work() - The user interface failed (exit code ", CountedString(exitCode),
      ") without shutting down: the run ends with ", CountedString(kUserInterfaceFailed));
  return kUserInterfaceFailed;
}

bool DrovanquistCore::actOnMessage() {
  if (messageName == uimsg::kInitializeUI) {
    if (firstScreenPending) sendProductDisplay(false, messageName);
  } else if (messageName == uimsg::kProductSelection) {
    // No product (the tool screen's Back) or one the media does not know: the
    // product screen again, with the welcome text.
    if (processProductSelection() < 0)
      sendProductDisplay(false, uimsg::kInitializeUI);
    else
      installProduct();
  } else if (messageName == uimsg::kToolSelection) {
    installOrSaveTool();
  } else if (messageName == uimsg::kLaunchErrorOk) {
    LogLine("DrovanquistCore::work() - ", previousMessageName, ":", messageName);
    if (previousMessageName == uimsg::kToolSelection)
      sendToolDisplay(messageName);
    else
      sendProductDisplay(false, messageName);
  } else if (messageName == uimsg::kToolSaveErrorOk) {
    sendToolDisplay(messageName);
  } else if (messageName == uimsg::kToolSelectionDone) {
    sendProductDisplay(true, messageName);
  } else if (messageName == uimsg::kUIShutdownInput) {
    LogLine("\r\nDrovanquistCore::work() - UIShutdownInput");
    return true;
  }
  return false;
}

void DrovanquistCore::installProduct() {
  const int toolsResult = productHasTools();
  LogLine("\r\n DrovanquistCore::work() - ", CountedString(toolsResult), "\r\n productHasTools = ",
      (hasTools ? "true" : "false"));
  if (hasTools) {
    // The list was built just now: the tool screen shows it as it is.
    sendRequest(uimsg::kToolDisplay, toolDisplayOfCurrentList(messageName));
    return;
  }
  CountedString notice;
  generateProdInstallMsg(notice);
  sendRequest(uimsg::kProductInstallationStart, notice);
  // The state names the product, so that a resume can tell whether its
  // install was finished.
  const int result = runInstaller(CStateHandler::kProductWakeState, selectedProductCodeName, productCodes,
                                  productVersion);
  LogLine("\r\nDrovanquistCore.work() - ", CountedString(result));
  if (installSucceeded(result, productCodes, productVersion))
    sendProductDisplay(true, messageName);
  else
    sendLaunchError();
}

void DrovanquistCore::installOrSaveTool() {
  // A choice the media configuration does not know: the tool screen again,
  // with its first text, since nothing was run or copied.
  if (processToolSelection() < 0) {
    sendFirstToolScreen();
    return;
  }
  CountedString notice;
  generateToolInstallMsg(notice);
  sendRequest(uimsg::kToolInstallationStart, notice);
  if (toolToSave) {
    toolToSave = false;
    const int result = installHandler.saveInstallTool(mediaDirectory, installerCommand, toolSavePath);
    LogLine("\r\nDrovanquistCore.work()-installHandler.saveInstallTool:", CountedString(result));
    if (result >= 0) {
      sendToolDisplay(messageName);
      return;
    }
    platform::SleepMilliseconds(kErrorPauseMilliseconds);
    CountedString error;
    errorMessages.getErrorMessage(CErrorMessages::kToolSaveError, toolSavePath, error);
    sendRequest(uimsg::kToolSaveError, error);
    return;
  }
  const int result = runInstaller(CStateHandler::kToolWakeState, toolList, toolProductCodes, toolVersion);
  LogLine("\r\nDrovanquistCore.work() - ", CountedString(result));
  if (installSucceeded(result, toolProductCodes, toolVersion))
    sendToolDisplay(messageName);
  else
    sendLaunchError();
}

int DrovanquistCore::runInstaller(const CountedString& wakeState, const CountedString& detail,
                                  const CountedString& codes, const CountedString& version) {
  // The run-once value and the state file stand only while the installer
  // runs: they go again however the run ends, also by an exception. The
  // value comes after the state file and goes before it, so a run cut off in
  // between never leaves a value without the state whose resume removes it
  // (it would start setup afresh at every log-on). For the same reason a
  // state file that cannot be written sets no value: the installer runs
  // without a state to resume.
  ResumeMarksRemoval marks{*this};
  stateHandler.SetWakeupState(wakeState);
  if (stateHandler.SaveState(detail) == 0) systemHandler->SetWakeOnReboot(programFileName);
  return installHandler.executeInstall(mediaDirectory, runnableInstallerCommand(installerCommand), codes, version,
                                       silentMode ? silentFile : CountedString(),
                                       recordMode ? recordFile : CountedString(), waitObjectName);
}

bool DrovanquistCore::installSucceeded(int result, CountedString codes, const CountedString& version) {
  if (result < 0) return false;
  // A product that names its installer product codes and is still not
  // installed afterwards was not installed, whatever the installer did.
  codes = codes.Trimmed();
  if (result == kNotInstalled && codes.length > 0) {
    LogLine("\r\nDrovanquistCore::work() - Installer ended but nothing of ", codes, " is installed");
    return false;
  }
  // Nor was it when another version is still there: an older one (a failed
  // upgrade), or a newer one the installer refused to take back to the
  // selection's version.
  if (result == kInstalledOlder || result == kInstalledNewer) {
    LogLine("\r\nDrovanquistCore::work() - Installer ended but ", codes,
        result == kInstalledOlder ? " is installed at an older version than " : " is installed at a newer version than ",
        version);
    return false;
  }
  return true;
}

DrovanquistCore::ResumeMarksRemoval::~ResumeMarksRemoval() {
  core.systemHandler->UnSetWakeOnReboot();
  core.stateHandler.RemoveStateFile();
}

bool DrovanquistCore::trySend(const char* name, const CountedString& request) {
  if (uiAdapter.Send(request) >= 0) return true;
  LogLine("\r\nDrovanquistCore::work() - Request could not be sent to the user interface: ", name);
  return false;
}

void DrovanquistCore::sendRequest(const char* name, const CountedString& request) {
  if (!trySend(name, request)) throw RequestNotSent();
}

void DrovanquistCore::sendProductDisplay(bool finish, const CountedString& textKey) {
  CountedString request;
  productDisplay(request, finish, textKey);
  sendRequest(uimsg::kProductDisplay, request);
}

void DrovanquistCore::sendToolDisplay(const CountedString& textKey) {
  productHasTools();
  sendRequest(uimsg::kToolDisplay, toolDisplayOfCurrentList(textKey));
}

void DrovanquistCore::sendFirstToolScreen() {
  // The first tool screen's text is kept under the product choice.
  sendToolDisplay(uimsg::kProductSelection);
}

void DrovanquistCore::sendLaunchError() {
  platform::SleepMilliseconds(kErrorPauseMilliseconds);
  CountedString error;
  errorMessages.getErrorMessage(CErrorMessages::kLaunchError, CountedString(), error);
  sendRequest(uimsg::kLaunchError, error);
}
