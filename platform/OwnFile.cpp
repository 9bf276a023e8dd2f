#include "platform/OwnFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/OwnUser.h"

namespace platform {
namespace {

int Refuse(int fd, const std::string& why, std::string* reason) {
  if (fd >= 0) ::close(fd);
  if (reason != nullptr) *reason = why;
  return -1;
}

}  // namespace

int OpenOwnFileEmptied(const std::string& path, std::string* reason) {
  // No O_TRUNC: a file is emptied only once it is known to be this user's own.
  // O_NONBLOCK keeps a FIFO under the name from holding the open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    return Refuse(-1, error == ELOOP ? std::string("a link stands under the name") : std::strerror(error), reason);
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) return Refuse(fd, std::strerror(errno), reason);
  if (!S_ISREG(status.st_mode)) return Refuse(fd, "not a regular file", reason);
  if (status.st_uid != OwnUserId()) return Refuse(fd, "the file belongs to another user", reason);
  if (::ftruncate(fd, 0) != 0) return Refuse(fd, std::strerror(errno), reason);
  KeepOwnerReadWrite(fd);  // made under a umask that took the owner's bits, no later run could open it
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace platform
