#include "MachineState.h"

#include "Environment.h"
#include "FileSystem.h"

namespace platform {

const char* const kMachineRootVariable = "QUENMARK_MACHINE_ROOT";

std::string MachineStateRoot() {
  std::string root = GetEnvOr(kMachineRootVariable);
  if (root.empty()) {
    std::string state = GetEnvOr("XDG_STATE_HOME");
    if (state.empty()) state = JoinPath(GetEnvOr("HOME", "/tmp"), ".local/state");
    root = JoinPath(state, "quenmark");
  }
  return CreateDirectories(root) ? root : std::string();
}

}  // namespace platform
