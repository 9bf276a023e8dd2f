#include "platform/DirectoryTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/SystemError.h"

namespace platform {
namespace {

// Names in the folder open at fd, "." and ".." left out. Takes over fd.
bool ReadNames(int fd, const std::string& shownPath, std::vector<std::string>* names, std::string* error) {
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    *error = PathErrorText("cannot list", shownPath, errno);
    ::close(fd);
    return false;
  }
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names->push_back(entry->d_name);
    errno = 0;
  }
  const int listError = errno;
  ::closedir(dir);
  if (listError != 0) {
    *error = PathErrorText("cannot list", shownPath, listError);
    return false;
  }
  return true;
}

// Removes the entry name inside the folder open at parentFd.
bool RemoveEntry(int parentFd, const std::string& name, const std::string& shownPath, std::string* error) {
  struct stat st;
  if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return true;
    *error = PathErrorText("cannot examine", shownPath, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      *error = PathErrorText("cannot open", shownPath, errno);
      return false;
    }
    // The names are read before anything is removed, so the listing is not
    // disturbed by the removals.
    std::vector<std::string> names;
    const int listFd = ::dup(fd);
    if (listFd < 0) {
      *error = PathErrorText("cannot open", shownPath, errno);
      ::close(fd);
      return false;
    }
    bool ok = ReadNames(listFd, shownPath, &names, error);
    for (std::size_t i = 0; ok && i < names.size(); ++i) ok = RemoveEntry(fd, names[i], shownPath + "/" + names[i], error);
    ::close(fd);
    if (!ok) return false;
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      *error = PathErrorText("cannot remove folder", shownPath, errno);
      return false;
    }
    return true;
  }
  if (::unlinkat(parentFd, name.c_str(), 0) != 0 && errno != ENOENT) {
    *error = PathErrorText("cannot remove", shownPath, errno);
    return false;
  }
  return true;
}

}  // namespace

bool DeleteDirectoryTree(const std::string& path, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (path.empty()) {
    *error = "no path given";
    return false;
  }
  // Split off the last component (trailing separators do not count), so the
  // entry itself is examined without following a link.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed == "/") {
    *error = "refusing to delete the root folder";
    return false;
  }
  const std::size_t slash = trimmed.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : trimmed.substr(0, slash));
  const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (name == "." || name == "..") {
    *error = "refusing to delete " + path + ": name the folder itself";
    return false;
  }
  const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) {
    if (errno == ENOENT) return true;  // nothing there
    *error = PathErrorText("cannot open", parent, errno);
    return false;
  }
  const bool ok = RemoveEntry(parentFd, name, trimmed, error);
  ::close(parentFd);
  return ok;
}

}  // namespace platform
