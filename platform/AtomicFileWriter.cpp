#include "platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/ExclusiveCreate.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "platform/ThisProcess.h"

namespace platform {
namespace {

// Also keeps the failure as the thread's last error code.
std::string Reason(const std::string& what, const std::string& path, bool creating = false) {
  const int error = errno;
  SetLastErrorFromErrno(error, creating);
  return PathErrorText(what, path, error);
}

// Temporary names tried before a writer gives up: attempts 0 to 99.
constexpr unsigned kAttempts = 100;

// The beginning of the temporary file's name: a dot (listings pass over it),
// the final name, and the process. The final name is cut short (before a
// whole UTF-8 character) where it would take the temporary name or path past
// the system's limits, which the final name itself may reach.
std::string TemporaryBase(const std::string& folder, const std::string& name) {
  const std::string tail = ".part-" + std::to_string(ProcessId()) + "-";
  const std::size_t added = 1 + tail.size() + std::to_string(kAttempts - 1).size();
  const std::size_t kMostName = NAME_MAX;
  const std::size_t kMostPath = PATH_MAX - 1;
  std::size_t room = kMostName > added ? kMostName - added : 0;
  const std::size_t pathUsed = folder.size() + 1 + added;  // the "/" between folder and name
  room = std::min(room, kMostPath > pathUsed ? kMostPath - pathUsed : 0);
  std::size_t cut = std::min(room, name.size());
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return "." + name.substr(0, cut) + tail;
}

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

// Moves the file's last-write time up to notBefore when the system gave it an
// earlier one. A file whose time cannot be changed keeps the system's time.
void KeepLastWriteNotBefore(int fd, std::int64_t notBefore) {
  struct stat st;
  if (notBefore == INT64_MIN || ::fstat(fd, &st) != 0 || FileTimeNanoseconds(st.st_mtim) >= notBefore) return;
  const struct timespec times[2] = {{0, UTIME_OMIT}, FileTimeOfNanoseconds(notBefore)};
  ::futimens(fd, times);
}

// Flushes the folder's entries, so that a rename already made outlives a
// power cut as the file's content does. The file has its new name by now:
// a folder that cannot be flushed (some file systems refuse) fails nothing.
// "" is the current folder (a file named without one).
void FlushFolder(const std::string& folder) {
  const FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) (void)::fsync(fd.get());
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& finalPath) : finalPath_(finalPath) {}

AtomicFileWriter::AtomicFileWriter(const std::string& finalPath, const Options& options)
    : finalPath_(finalPath), options_(options) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(std::string* error) {
  Discard();
  std::string folder = DirectoryOf(finalPath_);
  std::string base = TemporaryBase(folder, FileNameOf(finalPath_));
  std::string candidate;
  const int fd = CreateUnderFreeName([&](unsigned attempt) { return JoinPath(folder, base + std::to_string(attempt)); },
                                     kAttempts, static_cast<mode_t>(options_.mode), &candidate);
  if (fd >= 0) {
    fd_ = fd;
    tempPath_ = candidate;
    // A umask of 0777 would leave a file that no later reader can open, one
    // of 0000 a file that every user could change.
    if (options_.keepOwnerAccess && !KeepOwnerReadWrite(fd_, OthersWrite::Taken)) {
      SetError(error, Reason("cannot set the permissions of", candidate));
      Discard();
      return false;
    }
    if ((options_.owner != -1 || options_.group != -1) &&
        ::fchown(fd_, static_cast<uid_t>(options_.owner), static_cast<gid_t>(options_.group)) != 0) {
      SetError(error, Reason("cannot give the owner and group of " + finalPath_ + " to", candidate));
      Discard();
      return false;
    }
    // After the owner: giving a file away clears its set-user and set-group
    // bits. A mode that cannot be set leaves the one the umask gave.
    if (options_.modeWhole) (void)::fchmod(fd_, static_cast<mode_t>(options_.mode));
    return true;
  }
  if (errno != EEXIST) {
    SetError(error, Reason("cannot create", candidate, true));
    return false;
  }
  SetLastError(kErrorFileExists);
  SetError(error, "no free temporary name beside " + finalPath_);
  return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t n, std::string* error) {
  if (fd_ < 0) {
    SetLastError(kErrorInvalidParameter);
    SetError(error, "not open");
    return false;
  }
  if (WriteAll(fd_, data, n)) return true;
  SetError(error, Reason("cannot write", tempPath_));
  return false;
}

bool AtomicFileWriter::Commit(std::string* error) {
  if (fd_ < 0) {
    SetLastError(kErrorInvalidParameter);
    SetError(error, "not open");
    return false;
  }
  nameTaken_ = false;
  KeepLastWriteNotBefore(fd_, options_.lastWriteNotBefore);
  bool ok = !options_.flushToDisk || ::fsync(fd_) == 0;
  if (!ok) SetError(error, Reason("cannot flush", tempPath_));
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && ok) {
    ok = false;
    SetError(error, Reason("cannot close", tempPath_));
  }
  if (ok) ok = MoveIntoPlace(error);
  if (!ok) {
    Discard();
    return false;
  }
  if (options_.flushToDisk) FlushFolder(DirectoryOf(finalPath_));
  tempPath_.clear();
  return true;
}

bool AtomicFileWriter::MoveIntoPlace(std::string* error) {
  if (options_.replace) {
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) == 0) return true;
    SetError(error, Reason("cannot rename onto", finalPath_));
    return false;
  }
  if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, finalPath_.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot rename without replacing; a hard link refuses an
    // existing name in the same way.
    if (::link(tempPath_.c_str(), finalPath_.c_str()) == 0) {
      ::unlink(tempPath_.c_str());
      tempPath_.clear();
      return true;
    }
  }
  nameTaken_ = errno == EEXIST;
  SetError(error, Reason(nameTaken_ ? "name taken:" : "cannot rename onto", finalPath_));
  return false;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace platform
