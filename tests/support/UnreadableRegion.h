// Makes a region of one file unreadable for this test program while an
// UnreadableRegion lives, as a bad sector of a disk is: a read (read, or
// fread of a stream) that would take any byte of the region fails with an
// I/O error; the rest of the file reads. The installer runtime's libraries
// come here too: the test program's own definitions of the functions stand
// before the C library's.
// Include this header in one source file of a test program only: it defines
// the functions.
#pragma once

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/DescriptorPath.h"

namespace testsupport {

struct UnreadableBytes {
  std::string path;
  std::uint64_t from = 0;
  std::uint64_t to = 0;  // from == to: everything reads

  // True when n bytes at offset touch the region of the file at path.
  bool Touches(const std::string& file, std::int64_t offset, std::size_t n) const {
    if (from == to || n == 0 || offset < 0 || file != path) return false;
    const std::uint64_t start = static_cast<std::uint64_t>(offset);
    return start < to && start + n > from;
  }
};

inline UnreadableBytes& CurrentUnreadableBytes() {
  static UnreadableBytes bytes;
  return bytes;
}

class UnreadableRegion {
 public:
  UnreadableRegion(const std::string& path, std::uint64_t from, std::uint64_t to) {
    CurrentUnreadableBytes() = UnreadableBytes{path, from, to};
  }
  ~UnreadableRegion() { CurrentUnreadableBytes() = UnreadableBytes{}; }
  UnreadableRegion(const UnreadableRegion&) = delete;
  UnreadableRegion& operator=(const UnreadableRegion&) = delete;
};

}  // namespace testsupport

extern "C" ssize_t read(int fd, void* data, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read next = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  const testsupport::UnreadableBytes& bad = testsupport::CurrentUnreadableBytes();
  if (bad.from != bad.to &&
      bad.Touches(testsupport::DescriptorPath(fd), static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)), size)) {
    errno = EIO;
    return -1;
  }
  return next(fd, data, size);
}

extern "C" size_t fread(void* data, size_t size, size_t count, FILE* stream) {
  using Fread = size_t (*)(void*, size_t, size_t, FILE*);
  static const Fread next = reinterpret_cast<Fread>(::dlsym(RTLD_NEXT, "fread"));
  const testsupport::UnreadableBytes& bad = testsupport::CurrentUnreadableBytes();
  if (bad.from != bad.to && bad.Touches(testsupport::DescriptorPath(::fileno(stream)),
                                        static_cast<std::int64_t>(::ftello(stream)), size * count)) {
    stream->_flags |= _IO_ERR_SEEN;  // as a failed read leaves the stream
    errno = EIO;
    return 0;
  }
  return next(data, size, count, stream);
}
