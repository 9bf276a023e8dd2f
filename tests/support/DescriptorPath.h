// The path that a descriptor of this process was opened on, for the test
// programs' own stand-ins of system calls.
#pragma once

#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace testsupport {

// "" when unknown.
inline std::string DescriptorPath(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t length = ::readlink(link, target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace testsupport
