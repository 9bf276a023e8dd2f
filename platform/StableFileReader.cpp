#include "platform/StableFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

  // One byte more than the size: a file that grew under us shows it.
  std::string data;
  data.reserve(static_cast<std::size_t>(size) + 1);
  if (!ReadUpTo(file.get(), static_cast<std::size_t>(size) + 1, &data)) return ReadFileResult::ReadFailed;
  if (data.size() != size) return ReadFileResult::Changed;  // it shrank or grew under us
  struct stat after;
  if (::fstat(file.get(), &after) != 0 || after.st_size != before.st_size) return ReadFileResult::Changed;
  if (content != nullptr) content->swap(data);
  return ReadFileResult::Read;
}

}  // namespace platform
