// The wizard program brimlake.
#include "wizard/DrovanquistGUI.h"

namespace {
DrovanquistGUI theApp;
}  // namespace

int main(int argc, char** argv) { return RunWizardProgram(theApp, argc, argv, nullptr); }
