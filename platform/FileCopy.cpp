#include "platform/FileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AtomicFileWriter.h"
#include "platform/FileDescriptor.h"
#include "platform/SystemError.h"

namespace platform {
FileCopyResult CopyFileWhole(const std::string& source, const std::string& destination, std::uint64_t maxBytes,
                             std::uint64_t* copied, std::string* error, const AtomicFileWriter::Options& options) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::uint64_t total = 0;
  if (copied != nullptr) *copied = 0;
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    *error = PathErrorText("cannot open", source);
    return FileCopyResult::ReadFailed;
  }
  AtomicFileWriter writer(destination, options);
  if (!writer.Open(error)) return FileCopyResult::WriteFailed;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = PathErrorText("cannot read", source);
      return FileCopyResult::ReadFailed;  // the writer deletes the partial copy
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > maxBytes) {
      *error = source + " holds more than " + std::to_string(maxBytes) + " bytes";
      return FileCopyResult::TooLarge;
    }
    if (!writer.Write(buffer, static_cast<std::size_t>(n), error)) return FileCopyResult::WriteFailed;
  }
  if (!writer.Commit(error)) return FileCopyResult::WriteFailed;
  if (copied != nullptr) *copied = total;
  return FileCopyResult::Copied;
}

}  // namespace platform
