#include "LongPathName.h"

#include <sys/stat.h>

#include <cerrno>

#include "FileSystem.h"
#include "SystemError.h"

namespace platform {

bool LongPathName(const std::string& path, std::string* longPath) {
  if (path.empty()) {
    SetLastError(kErrorInvalidName);
    return false;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    const int error = errno;
    const std::string folder = DirectoryOf(path);
    if (error == ENOENT && !folder.empty() && !IsDirectory(folder)) {
      SetLastError(kErrorPathNotFound);
    } else {
      SetLastErrorFromErrno(error);
    }
    return false;
  }
  *longPath = path;
  return true;
}

}  // namespace platform
