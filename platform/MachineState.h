// The folder that stands for the machine's state: registry, installed products
// and components. QUENMARK_MACHINE_ROOT relocates it (every test uses its own);
// its default is "quenmark" in the user's XDG state folder.
#pragma once
#include <string>

namespace platform {

extern const char* const kMachineRootVariable;  // "QUENMARK_MACHINE_ROOT"

// The root folder, created (with its parents) when missing; "" when it cannot be made.
std::string MachineStateRoot();
// The root folder's path, whether or not it exists yet: for readers, to whom
// a missing root is a machine with nothing on it.
std::string MachineStateRootPath();

}  // namespace platform
