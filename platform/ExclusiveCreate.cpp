#include "platform/ExclusiveCreate.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

int CreateUnderFreeName(const std::function<std::string(unsigned attempt)>& nameFor, unsigned attempts,
                        mode_t mode, std::string* created) {
  errno = EEXIST;
  for (unsigned attempt = 0; attempt < attempts; ++attempt) {
    *created = nameFor(attempt);
    const int fd = ::open(created->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace platform
