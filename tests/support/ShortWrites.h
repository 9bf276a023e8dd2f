// Makes this test program's writes to one file move at most a few bytes a
// call while a ShortWrites lives, as a write to a network share or a pipe may:
// the call reports the shorter count and no error, and the caller must write
// the rest. The installer runtime library's writes come here too: the test
// program's own definition of the function stands before the C library's.
// Include this header in one source file of a test program only: it defines
// the function.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "tests/support/DescriptorPath.h"

namespace testsupport {

struct ShortWriteRule {
  std::string path;
  std::size_t most = 0;  // 0: writes are whole
  int shortened = 0;     // writes cut short so far
};

inline ShortWriteRule& CurrentShortWriteRule() {
  static ShortWriteRule rule;
  return rule;
}

class ShortWrites {
 public:
  ShortWrites(const std::string& path, std::size_t most) { CurrentShortWriteRule() = ShortWriteRule{path, most}; }
  ~ShortWrites() { CurrentShortWriteRule() = ShortWriteRule{}; }
  ShortWrites(const ShortWrites&) = delete;
  ShortWrites& operator=(const ShortWrites&) = delete;

  // How many writes to the file were cut short: 0 means the code under test
  // no longer writes through write, and the test proves nothing.
  int Shortened() const { return CurrentShortWriteRule().shortened; }
};

}  // namespace testsupport

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
  testsupport::ShortWriteRule& rule = testsupport::CurrentShortWriteRule();
  if (rule.most > 0 && size > rule.most && testsupport::DescriptorPath(fd) == rule.path) {
    size = rule.most;
    ++rule.shortened;
  }
  return next(fd, data, size);
}
