#include "TempDirectory.h"

#include <cerrno>

#include "Environment.h"
#include "FileSystem.h"
#include "OwnUser.h"
#include "PrivateFolder.h"

namespace platform {
namespace {

// Without trailing separators, and taken from the current directory when
// relative (as Windows gives a fully qualified temporary path): a relative
// name would point elsewhere once a child starts in another folder, and the
// libraries written there could not be loaded by their absolute path.
std::string Qualified(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return AbsolutePath(dir);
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
  if (GetEnv("TEMP", &value) && !value.empty()) return Qualified(value);
  if (GetEnv("TMPDIR", &value) && !value.empty()) return Qualified(value);
  return UserPrivateTempFolder();
}

std::string UserPrivateTempFolder() { return PrivateFolder("/tmp/quenmark-" + std::to_string(OwnUserId())); }

}  // namespace platform
