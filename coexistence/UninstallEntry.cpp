// The entry points of the uninstall check: the custom actions the installer
// calls, and the entry rundll32 calls in the process that asks another product.
#include "coexistence/DependencyCheck.h"
#include "coexistence/UninstallCheck.h"
#include "platform/Process.h"
#include "platform/installer/MsiTypes.h"

#define TANDREL_EXPORT extern "C" __attribute__((visibility("default")))

TANDREL_EXPORT UINT CheckUninstall(MSIHANDLE install) { return coexistence::CheckUninstall(install); }

TANDREL_EXPORT UINT CheckDependency(MSIHANDLE install) { return coexistence::CheckDependency(install); }

// Called by rundll32 as (window, instance, command line, show); only the
// command line is read. Never returns: the answer is the process's exit code.
TANDREL_EXPORT void CheckProductEx(void* /*window*/, void* /*instance*/, char* commandLine, int /*show*/) {
  platform::ExitProcessWithCode(coexistence::AnswerDependencyQuestion(commandLine));
}
