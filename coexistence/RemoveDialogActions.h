// The custom actions behind the remove dialog's controls. A package's dialog
// runs them through its control events; each takes the install handle (not
// owned) and returns 0.
#pragma once

#include "platform/installer/MsiTypes.h"

namespace coexistence {

// Saves the visible page into the remove list and shows the previous page.
UINT PgUp(MSIHANDLE install);
// Saves the visible page into the remove list and shows the next page.
UINT PgDn(MSIHANDLE install);
// Saves the visible checkboxes into the remove list.
UINT Import(MSIHANDLE install);
// After the checkbox of dialog row "COEXActionControl" changed: a checked row
// selects every row that depends on its label, an unchecked row unselects the
// row whose label it depends on.
UINT UpdateControl(MSIHANDLE install);
// Makes "COEXUPGRADE" the codes to remove: those listed before that no dialog
// row decides on, then the selected rows' codes, each once.
UINT FillUninstallProperty(MSIHANDLE install);

}  // namespace coexistence
