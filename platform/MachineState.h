// The folder that stands for the machine's state: registry, installed products
// and components. QUENMARK_MACHINE_ROOT relocates it (every test uses its own);
// its default is "quenmark" in the user's XDG state folder (XDG_STATE_HOME, else
// ".local/state" in the home folder: HOME, else the password database's entry,
// else the user's private folder under /tmp).
#pragma once
#include <string>

namespace platform {

extern const char* const kMachineRootVariable;  // "QUENMARK_MACHINE_ROOT"

// The root folder, created (with its parents) when missing; "" when it cannot be made.
std::string MachineStateRoot();
// The root folder's path, whether or not it exists yet: for readers, to whom
// a missing root is a machine with nothing on it; "" when the user has no
// folder of their own to keep it in.
std::string MachineStateRootPath();

}  // namespace platform
