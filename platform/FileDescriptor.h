// A file descriptor that is closed when the holder goes out of scope, and the
// loops that write a whole buffer to a descriptor and read one to its end.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

namespace platform {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over to a caller that closes it from then on.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Writes all n bytes, again after an interrupted or short write; false on a
// failure (errno tells why).
inline bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t written = ::write(fd, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    p += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads from fd until its end, or until limit bytes are read, into *data
// (replacing what it held), again after an interrupted read; false on a read
// error (errno tells why). The bytes go straight into the room that data has
// reserved, so a caller that knows the size reserves it (one more byte
// finds the end in the same room); beyond that room they come in chunks.
inline bool ReadUpTo(int fd, std::size_t limit, std::string* data) {
  data->clear();
  char chunk[4096];
  while (data->size() < limit) {
    const std::size_t start = data->size();
    const std::size_t room = std::min(limit, data->capacity()) - start;
    ssize_t n;
    if (room > 0) {
      data->resize(start + room);
      n = ::read(fd, &(*data)[start], room);
      data->resize(start + (n > 0 ? static_cast<std::size_t>(n) : 0));
    } else {
      n = ::read(fd, chunk, std::min(sizeof chunk, limit - start));
      if (n > 0) data->append(chunk, static_cast<std::size_t>(n));
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
  }
  return true;
}

}  // namespace platform
