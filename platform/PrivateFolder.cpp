#include "PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "FileSystem.h"
#include "OwnUser.h"

namespace platform {

bool IsPrivateFolder(const std::string& path, std::string* reason) {
  struct stat st;
  std::string why;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0)
    why = std::string("cannot be examined: ") + std::strerror(path.empty() ? ENOENT : errno);
  else if (S_ISLNK(st.st_mode))
    why = "is a link";
  else if (!S_ISDIR(st.st_mode))
    why = "is not a folder";
  else if (st.st_uid != OwnUserId())
    why = "belongs to another user (" + std::to_string(st.st_uid) + ")";
  else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    why = "may be written by other users";
  if (why.empty()) return true;
  if (reason != nullptr) *reason = why;
  return false;
}

bool CreatePrivateFolder(const std::string& path) { return MakeOwnFolder(path, 0700); }

}  // namespace platform
