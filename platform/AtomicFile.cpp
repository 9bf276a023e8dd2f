#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/FileSystem.h"

namespace platform {

namespace {

// Counter that makes the temporary names of one process distinct.
std::atomic<unsigned> temporarySequence{0};

// A closed-on-scope-exit descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (a late write error shows here).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a fresh temporary file in dir; its name holds no comma, so no message
// pattern ("*,*,*,id,name") can match it.
int CreateTemporary(const std::string& dir, std::string* temporaryPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".part-" + std::to_string(::getpid()) + "-" + std::to_string(temporarySequence++);
    std::string path = dir.empty() ? name : JoinPath(dir, name);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      *temporaryPath = path;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Moves from to to unless to exists. 0 moved, EEXIST taken, another errno on failure.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename without replacing: a hard link fails on an
  // existing name in the same way.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

NewFileResult WriteNewFile(const std::string& path, const std::string& content) {
  if (path.empty()) return NewFileResult::Failed;
  if (PathExists(path)) return NewFileResult::NameTaken;
  std::string temporaryPath;
  Descriptor file(CreateTemporary(DirectoryOf(path), &temporaryPath));
  if (file.get() < 0) return NewFileResult::Failed;
  bool written = WriteAll(file.get(), content);
  bool closed = file.Close();
  if (!written || !closed) {
    ::unlink(temporaryPath.c_str());
    return NewFileResult::Failed;
  }
  int moved = MoveWithoutReplacing(temporaryPath, path);
  if (moved == 0) return NewFileResult::Written;
  ::unlink(temporaryPath.c_str());
  return moved == EEXIST ? NewFileResult::NameTaken : NewFileResult::Failed;
}

ReadFileResult ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* content) {
  if (path.empty()) return ReadFileResult::CannotOpen;
  // O_NONBLOCK: a FIFO planted under a message name must not hang the reader.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return ReadFileResult::CannotOpen;
  struct stat before;
  if (::fstat(file.get(), &before) != 0 || !S_ISREG(before.st_mode)) return ReadFileResult::CannotOpen;
  const std::uint64_t size = static_cast<std::uint64_t>(before.st_size);
  if (size > maxBytes) return ReadFileResult::TooLarge;

  std::string data(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::read(file.get(), &data[done], data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadFileResult::ReadFailed;
    if (n == 0) return ReadFileResult::Changed;  // the file shrank under us
    done += static_cast<std::size_t>(n);
  }
  char extra;
  ssize_t more = ::read(file.get(), &extra, 1);
  if (more > 0) return ReadFileResult::Changed;  // the file grew under us
  if (more < 0) return ReadFileResult::ReadFailed;
  struct stat after;
  if (::fstat(file.get(), &after) != 0 || after.st_size != before.st_size) return ReadFileResult::Changed;
  if (content != nullptr) content->swap(data);
  return ReadFileResult::Read;
}

}  // namespace platform
