// The install check: whether the package may be installed beside what is on
// the machine, by the package's coexistence rules.
#pragma once

#include "platform/installer/MsiTypes.h"

namespace coexistence {

// 0 when the package has no rule file or its rules hold (the remove list and
// key-path properties are then filled); 1603 with the key error message sent
// to the installer when they do not.
UINT CheckInstall(MSIHANDLE install);

}  // namespace coexistence
