// A test build of the wizard: brimlake answered by the scripted driver
// (ScriptedModalDriver.h says where its script comes from). Never shipped.
#include <memory>

#include "wizard/DrovanquistGUI.h"
#include "wizard/tests/ScriptedModalDriver.h"

namespace {
DrovanquistGUI theApp;
}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<ScriptedModalDriver> driver(ScriptedModalDriver::FromEnvironment());
  return RunWizardProgram(theApp, argc, argv, driver.get());
}
