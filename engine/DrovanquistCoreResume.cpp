// The resume of the engine object after a restart during an installer run.
#include "common/LogFile.h"
#include "engine/DrovanquistCore.h"
#include "engine/MediaCatalog.h"

int DrovanquistCore::resumeSavedState() {
  CountedString wakeState;
  stateHandler.GetWakeupState(wakeState);
  globalLog.WriteLine("\r\nDrovanquistCore::resumeSavedState() - " + wakeState, true);
  // The state file goes in every case, also when the screen cannot be sent;
  // so does the interrupted run's run-once value, which brought this run
  // about or would start another one at the next logon.
  ResumeMarksRemoval marks{*this};
  if (wakeState == CStateHandler::kProductWakeState) {
    firstScreenPending = false;
    if (interruptedProductInstallFailed()) {
      sendLaunchError();
    } else {
      // No reply has come yet: the empty name selects the finish screen's text.
      sendProductDisplay(true, messageName);
    }
  } else if (wakeState == CStateHandler::kToolWakeState) {
    firstScreenPending = false;
    sendFirstToolScreen();
  }
  return 0;
}

bool DrovanquistCore::interruptedProductInstallFailed() {
  // The state of a product install names the product; an older engine's
  // state names none, and its finish screen follows as before.
  CountedString codeName;
  if (stateHandler.GetTagValue("StateDetail", codeName) != 0) return false;
  // The detail stands on a line of its own.
  codeName.TrimLeft('\n').TrimRight('\n');
  MediaProduct product;
  if (MediaCatalog::FindProduct(mediaConfigText, codeName.Trimmed(), product) != MediaCatalog::kFound) return false;
  const int result = installHandler.checkInstalledProduct(product.productCodes, product.version);
  if (installSucceeded(result, product.productCodes, product.version)) return false;
  globalLog.WriteLine("\r\nDrovanquistCore::resumeSavedState() - the install of " + product.codeName +
                          " was cut off and did not finish",
                      true);
  return true;
}
