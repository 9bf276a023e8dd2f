// The uninstall check: before a product of the family is removed, every other
// client of the family's shared component is asked whether it still depends
// on it; by the package's policy the user is asked, or the removal refused.
#pragma once

#include "platform/installer/MsiTypes.h"

namespace coexistence {

// The component whose client products are asked.
extern const char* const kFamilyComponent;

// 0 to go on with the removal, 1602 when the user declined, 1603 when the
// policy refuses it ("COEXUNINSTALL": "ask", "deny" or "error").
UINT CheckUninstall(MSIHANDLE install);

}  // namespace coexistence
