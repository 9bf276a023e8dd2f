// The entry points that the installer and the loader call in this library.
#include <libxml/parser.h>

#include "coexistence/InstallCheck.h"
#include "coexistence/ModuleHandle.h"
#include "coexistence/RemoveDialogActions.h"
#include "platform/installer/MsiTypes.h"

#define TANDREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr DWORD kProcessAttach = 1;

}  // namespace

// Keeps the library's module handle when the library is loaded into a process.
TANDREL_EXPORT BOOL DllMain(const void* module, DWORD reason, void* /*reserved*/) {
  if (reason == kProcessAttach) coexistence::SetModuleHandle(module);
  return 1;
}

// The loader of this platform calls no DllMain; the library's constructor
// passes the handle of the module that holds this code in its place.
__attribute__((constructor)) static void AttachLibrary() {
  xmlInitParser();
  DllMain(platform::ModuleContaining(reinterpret_cast<const void*>(&AttachLibrary)), kProcessAttach, nullptr);
}

TANDREL_EXPORT UINT CheckInstall(MSIHANDLE install) { return coexistence::CheckInstall(install); }

// The remove dialog's actions.
TANDREL_EXPORT UINT PgUp(MSIHANDLE install) { return coexistence::PgUp(install); }
TANDREL_EXPORT UINT PgDn(MSIHANDLE install) { return coexistence::PgDn(install); }
TANDREL_EXPORT UINT Import(MSIHANDLE install) { return coexistence::Import(install); }
TANDREL_EXPORT UINT UpdateControl(MSIHANDLE install) { return coexistence::UpdateControl(install); }
TANDREL_EXPORT UINT FillUninstallProperty(MSIHANDLE install) { return coexistence::FillUninstallProperty(install); }
