// Makes this test program's look at one path (lstat, which the platform
// layer's existence checks use) fail with a chosen error while a FailedLook
// lives, as a disk that reports an I/O error or a network share that drops for
// a moment does; every other call on the path works. The installer runtime
// library's calls come here too: the test program's own definition of the
// function stands before the C library's.
// Include this header in one source file of a test program only: it defines
// the function.
#pragma once

#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>

#include <string>

namespace testsupport {

struct FailingLook {
  std::string path;
  int error = 0;
  int failed = 0;  // looks made to fail so far
};

inline FailingLook& CurrentFailingLook() {
  static FailingLook look;
  return look;
}

class FailedLook {
 public:
  FailedLook(const std::string& path, int error) { CurrentFailingLook() = FailingLook{path, error}; }
  ~FailedLook() { CurrentFailingLook() = FailingLook{}; }
  FailedLook(const FailedLook&) = delete;
  FailedLook& operator=(const FailedLook&) = delete;

  // How many looks at the path failed: 0 means the code under test no longer
  // looks through lstat, and the test proves nothing.
  int Failed() const { return CurrentFailingLook().failed; }
};

}  // namespace testsupport

extern "C" int lstat(const char* path, struct stat* status) noexcept {
  using Lstat = int (*)(const char*, struct stat*);
  static const Lstat next = reinterpret_cast<Lstat>(::dlsym(RTLD_NEXT, "lstat"));
  testsupport::FailingLook& failing = testsupport::CurrentFailingLook();
  if (failing.error != 0 && failing.path == path) {
    ++failing.failed;
    errno = failing.error;
    return -1;
  }
  return next(path, status);
}
