#include "FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace platform {

FileLock::FileLock(const std::string& lockFilePath, Mode mode, Wait wait) {
  // Close-on-exec: a program started by the holder must not keep the lock
  // after the holder has ended.
  const int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error_ = PathErrorText("cannot open lock file", lockFilePath);
    return;
  }
  // One made under a umask that took the owner's own bits could be opened by
  // no later run, which then could change nothing that the lock guards.
  KeepOwnerReadWrite(fd);
  int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
  if (wait == Wait::TryOnly) operation |= LOCK_NB;
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    heldElsewhere_ = errno == EWOULDBLOCK;
    error_ = heldElsewhere_ ? "held by another process: " + lockFilePath : PathErrorText("cannot lock", lockFilePath);
    ::close(fd);
    return;
  }
  descriptor_ = fd;
}

FileLock::~FileLock() {
  if (descriptor_ >= 0) {
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
  }
}

}  // namespace platform
