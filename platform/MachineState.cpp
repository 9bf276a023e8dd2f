#include "MachineState.h"

#include <pwd.h>

#include <cstdlib>

#include "Environment.h"
#include "FileSystem.h"
#include "OwnUser.h"
#include "TempDirectory.h"

namespace platform {
namespace {

// The user's home folder: HOME, else the user's entry in the password database,
// else the user's private folder under /tmp. Never a folder that every user
// may make, such as a fixed name in /tmp: another user could make it first
// and hand this one an installed state and a registry of theirs.
std::string HomeFolder() {
  std::string home = GetEnvOr("HOME");
  if (!home.empty()) return home;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(OwnUserId(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return UserPrivateTempFolder();
}

}  // namespace

const char* const kMachineRootVariable = "QUENMARK_MACHINE_ROOT";

std::string MachineStateRootPath() {
  // Asked for every installer query, so the usual case (the variable set)
  // makes no copy beyond the result.
  const char* root = std::getenv(kMachineRootVariable);
  if (root != nullptr && *root != '\0') return root;
  std::string state = GetEnvOr("XDG_STATE_HOME");
  if (state.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();  // no root at all: every change and query fails
    state = JoinPath(home, ".local/state");
  }
  return JoinPath(state, "quenmark");
}

std::string MachineStateRoot() {
  const std::string root = MachineStateRootPath();
  return CreateDirectories(root) ? root : std::string();
}

}  // namespace platform
