// The wizard program brimlake.
#include "platform/Console.h"
#include "wizard/DrovanquistGUI.h"

namespace {
// Before the static objects are made: the channel's portal writes its log as
// it is made.
[[gnu::constructor(101)]] void FailWritesPastTheFileSizeLimitFromTheStart() {
  platform::FailWritesPastTheFileSizeLimit();
}

DrovanquistGUI theApp;
}  // namespace

int main(int argc, char** argv) { return RunWizardProgram(theApp, argc, argv, nullptr); }
