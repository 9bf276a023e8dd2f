/*
 * Sets the wrapper's install handle for the life of a scope and restores the handle seen when the
 * scope began.
 */
#include "lib/CInstallHandleScope.h"

#include "lib/stdInstallLib.h"

namespace msistd {

CInstallHandleScope::CInstallHandleScope(MSIHANDLE installHandle) : previous_(InstallHandle()) {
  SetInstallHandle(installHandle);
}

CInstallHandleScope::~CInstallHandleScope() { SetInstallHandle(previous_); }

}  // namespace msistd
