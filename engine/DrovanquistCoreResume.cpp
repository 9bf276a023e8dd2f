// The resume of the engine object after a restart during an installer run.
#include "common/LogFile.h"
#include "engine/DrovanquistCore.h"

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
    // No reply has come yet: the empty name selects the finish screen's text.
    sendProductDisplay(true, messageName);
  } else if (wakeState == CStateHandler::kToolWakeState) {
    firstScreenPending = false;
    sendFirstToolScreen();
  }
  return 0;
}
