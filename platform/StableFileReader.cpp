#include "platform/StableFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"

namespace platform {

ReadFileResult ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* content) {
  if (path.empty()) return ReadFileResult::CannotOpen;
  // O_NONBLOCK: a FIFO planted under a message name must not hang the reader.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
