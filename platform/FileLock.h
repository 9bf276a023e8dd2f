// An advisory lock on a lock file, shared by every process of the machine that
// names the same file: the way two processes that rewrite one state file keep
// out of each other's way, and the way a program keeps a second copy of itself
// out. The lock is held while the object lives; the system drops it when the
// process ends, however it ends, so a killed holder never locks anyone out.
// Programs started by the holder do not inherit it.
#pragma once
#include <string>

namespace platform {

class FileLock {
 public:
  enum class Mode { Shared, Exclusive };
  // Wait: until the lock is granted. TryOnly: ask once and give up at once
  // when another holder keeps it (HeldElsewhere() then tells so).
  enum class Wait { UntilGranted, TryOnly };

  // Opens (creating when missing, mode 0644 less the umask) the lock file and
  // takes the lock as `wait` says. Check IsLocked() afterwards.
  FileLock(const std::string& lockFilePath, Mode mode, Wait wait = Wait::UntilGranted);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool IsLocked() const { return descriptor_ >= 0; }
  // A TryOnly lock was refused because another holder keeps it (not an error
  // of the lock file itself).
  bool HeldElsewhere() const { return heldElsewhere_; }
  // Why the lock could not be taken; "" while it is held.
  const std::string& Error() const { return error_; }

 private:
  int descriptor_ = -1;
  bool heldElsewhere_ = false;
  std::string error_;
};

}  // namespace platform
