#include "platform/installer/PrivateTempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/SystemError.h"
#include "platform/TempDirectory.h"

namespace installer {

PrivateTempFile::~PrivateTempFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool PrivateTempFile::Create(const std::string& suffix, const std::string& content, std::string* error) {
  const std::string folder = platform::TempDirectory();
  if (folder.empty()) {
    *error = "no safe temporary directory";
    return false;
  }
  std::string pattern = folder + "/msica-XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));  // O_EXCL, mode 0600
  if (fd < 0) {
    *error = platform::PathErrorText("cannot create a file in", folder);
    return false;
  }
  path_ = name.data();
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  if (!platform::WriteAll(fd, content.data(), content.size())) {
    *error = platform::PathErrorText("cannot write", path_);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    *error = platform::PathErrorText("cannot write", path_);
    return false;
  }
  return true;
}

}  // namespace installer
