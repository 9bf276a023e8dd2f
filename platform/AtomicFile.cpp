#include "AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileSystem.h"

namespace platform {
namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t CurrentUmask() {
  // umask can only be read by setting it; set it straight back.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error) {
  std::string dir = DirectoryOf(path);
  if (dir.empty()) dir = ".";
  // The temporary name starts with "." and carries a random suffix, so no
  // reader that looks for the real name ever picks it up.
  std::string pattern = JoinPath(dir, "." + FileNameOf(path) + ".tmp.XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot create a temporary file beside " + path);
  const std::string temporary(name.data());

  // mkostemp makes the file 0600; the state is meant to be readable like any
  // other file of its folder. The folder's own mode decides who may replace it.
  bool ok = ::fchmod(fd, 0644 & ~CurrentUmask()) == 0;
  if (!ok) Fail(error, "cannot set the mode of " + temporary);
  if (ok && !WriteAll(fd, content)) ok = Fail(error, "cannot write " + temporary);
  if (ok && ::fsync(fd) != 0) ok = Fail(error, "cannot flush " + temporary);
  if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close " + temporary);
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0)
    ok = Fail(error, "cannot rename " + temporary + " to " + path);
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace platform
