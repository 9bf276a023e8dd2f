// Keeps the install handle of a custom action for the wrapper's reports while
// the action runs: set when the scope begins, the previous value restored
// when it ends, so no report of a later call names a handle that is gone.
#pragma once

#include "platform/installer/MsiTypes.h"

namespace msistd {

class CInstallHandleScope {
 public:
  explicit CInstallHandleScope(MSIHANDLE installHandle);
  ~CInstallHandleScope();
  CInstallHandleScope(const CInstallHandleScope&) = delete;
  CInstallHandleScope& operator=(const CInstallHandleScope&) = delete;

 private:
  MSIHANDLE previous_;
};

}  // namespace msistd
