// An advisory lock on a lock file, shared by every process of the machine that
// names the same file: the way two processes that rewrite one state file keep
// out of each other's way. The lock is held while the object lives.
#pragma once
#include <string>

namespace platform {

class FileLock {
 public:
  enum class Mode { Shared, Exclusive };

  // Opens (creating when missing, mode 0644 less the umask) the lock file and
  // waits until the lock is granted. Check IsLocked() afterwards.
  FileLock(const std::string& lockFilePath, Mode mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool IsLocked() const { return descriptor_ >= 0; }
  // Why the lock could not be taken; "" while it is held.
  const std::string& Error() const { return error_; }

 private:
  int descriptor_ = -1;
  std::string error_;
};

}  // namespace platform
