#include "MachineState.h"

#include <cstdlib>

#include "Environment.h"
#include "FileSystem.h"

namespace platform {

const char* const kMachineRootVariable = "QUENMARK_MACHINE_ROOT";

std::string MachineStateRootPath() {
  // Asked for every installer query, so the usual case (the variable set)
  // makes no copy beyond the result.
  const char* root = std::getenv(kMachineRootVariable);
  if (root != nullptr && *root != '\0') return root;
  std::string state = GetEnvOr("XDG_STATE_HOME");
  if (state.empty()) state = JoinPath(GetEnvOr("HOME", "/tmp"), ".local/state");
  return JoinPath(state, "quenmark");
}

std::string MachineStateRoot() {
  const std::string root = MachineStateRootPath();
  return CreateDirectories(root) ? root : std::string();
}

}  // namespace platform
