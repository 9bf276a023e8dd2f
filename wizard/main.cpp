// The wizard program brimlake.
#include "platform/Console.h"
#include "wizard/DrovanquistGUI.h"

namespace {
DrovanquistGUI theApp;
}  // namespace

int main(int argc, char** argv) {
  platform::FailWritesPastTheFileSizeLimit();
  return RunWizardProgram(theApp, argc, argv, nullptr);
}
