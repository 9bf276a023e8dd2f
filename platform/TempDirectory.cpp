#include "TempDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Environment.h"

namespace platform {
namespace {

std::string Trimmed(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// A folder that only this user can enter: created 0700 when missing, and
// refused when it belongs to someone else or others may write into it.
std::string PrivateFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
  if (st.st_uid != ::getuid() || (st.st_mode & 0022) != 0) return std::string();
  return dir;
}

}  // namespace

std::string TempDirectory() {
  std::string value;
  if (GetEnv("TEMP", &value) && !value.empty()) return Trimmed(value);
  if (GetEnv("TMPDIR", &value) && !value.empty()) return Trimmed(value);
  return PrivateFolder("/tmp/quenmark-" + std::to_string(::getuid()));
}

}  // namespace platform
