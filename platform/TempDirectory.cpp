#include "TempDirectory.h"

#include <cerrno>

#include "Environment.h"
#include "OwnUser.h"
#include "PrivateFolder.h"

namespace platform {
namespace {

std::string Trimmed(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// A folder that only this user can enter: created 0700 when missing, and
// refused when it belongs to someone else or others may write into it.
std::string PrivateFolder(const std::string& dir) {
  if (!CreatePrivateFolder(dir) && errno != EEXIST) return std::string();
  return IsPrivateFolder(dir, nullptr) ? dir : std::string();
}

}  // namespace

std::string TempDirectory() {
  std::string value;
  if (GetEnv("TEMP", &value) && !value.empty()) return Trimmed(value);
  if (GetEnv("TMPDIR", &value) && !value.empty()) return Trimmed(value);
  return UserPrivateTempFolder();
}

std::string UserPrivateTempFolder() { return PrivateFolder("/tmp/quenmark-" + std::to_string(OwnUserId())); }

}  // namespace platform
