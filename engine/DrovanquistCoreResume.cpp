// The resume of the engine object after a restart during an installer run.
#include "common/LogFile.h"
#include "engine/DrovanquistCore.h"
#include "engine/MediaCatalog.h"

namespace {
// The detail that older engines saved with the product-install wake state.
const char* const kOlderProductInstallDetail = "Test";
}  // namespace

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
  CountedString detail;
  if (stateHandler.GetTagValue("StateDetail", detail) != 0) return false;
  // The detail stands on a line of its own.
  detail.TrimLeft('\n').TrimRight('\n');
  const CountedString codeName = detail.Trimmed();
  const auto installed = [this](const MediaProduct& product) {
    const int result = installHandler.checkInstalledProduct(product.productCodes, product.version);
    return installSucceeded(result, product.productCodes, product.version);
  };
  MediaProduct product;
  if (MediaCatalog::FindProduct(mediaConfigText, codeName, product) == MediaCatalog::kFound) {
    if (installed(product)) return false;
    globalLog.WriteLine("\r\nDrovanquistCore::resumeSavedState() - the install of " + product.codeName +
                            " was cut off and did not finish",
                        true);
    return true;
  }
  // An older engine's state names no product: which one was being installed
  // is not known, but when none of the medium's products is installed at its
  // version, none of them was. Any other detail resumes at the finish screen.
  if (codeName != kOlderProductInstallDetail) return false;
  bool anyProduct = false;
  const auto anyInstalled = [&](const MediaProduct& each) {
    anyProduct = true;
    return installed(each);
  };
  if (MediaCatalog::FindProduct(mediaConfigText, anyInstalled, product) != MediaCatalog::kUnknown || !anyProduct)
    return false;
  globalLog.WriteLine("\r\nDrovanquistCore::resumeSavedState() - the install of an older engine's state was cut "
                      "off and did not finish: no product of the medium is installed",
                      true);
  return true;
}
