#include "FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OwnUser.h"
#include "platform/SystemError.h"

namespace platform {
namespace {

// A lock file this process just made under a umask that took the owner's own
// bits could be opened by no later run, which then could change nothing that
// the lock guards: the owner keeps read and write.
void KeepOpenableByItsOwner(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != OwnUserId()) return;
  if ((st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)) ::fchmod(fd, (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

}  // namespace

FileLock::FileLock(const std::string& lockFilePath, Mode mode, Wait wait) {
  // Close-on-exec: a program started by the holder must not keep the lock
  // after the holder has ended.
  const int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error_ = PathErrorText("cannot open lock file", lockFilePath);
    return;
  }
  KeepOpenableByItsOwner(fd);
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
