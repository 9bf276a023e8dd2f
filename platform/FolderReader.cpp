#include "platform/FolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"

namespace platform {
namespace {

FolderReader::Kind KindOfType(unsigned char type) {
  switch (type) {
    case DT_UNKNOWN:
      return FolderReader::Kind::Unknown;
    case DT_REG:
      return FolderReader::Kind::Regular;
    case DT_DIR:
      return FolderReader::Kind::Directory;
    default:
      return FolderReader::Kind::Other;
  }
}

FolderReader::Kind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FolderReader::Kind::Regular;
  if (S_ISDIR(mode)) return FolderReader::Kind::Directory;
  return FolderReader::Kind::Other;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

FolderReader::FolderReader(const std::string& dir) : folder_(::opendir(dir.c_str())) {
  if (folder_ == nullptr) error_ = errno;
}

FolderReader::~FolderReader() {
  if (folder_ != nullptr) ::closedir(folder_);
}

bool FolderReader::Next(Entry* entry) {
  if (folder_ == nullptr) return false;
  errno = 0;
  while (const dirent* e = ::readdir(folder_)) {
    if (IsDotOrDotDot(e->d_name)) continue;
    entry->name = e->d_name;
    entry->length = std::strlen(e->d_name);
    entry->inode = static_cast<std::uint64_t>(e->d_ino);
    entry->kind = KindOfType(e->d_type);
    return true;
  }
  error_ = errno;
  return false;
}

bool FolderReader::Examine(const char* name, Status* status) const {
  struct stat st;
  if (folder_ == nullptr || ::fstatat(::dirfd(folder_), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  status->kind = KindOfMode(st.st_mode);
  status->lastWriteNs = FileTimeNanoseconds(st.st_mtim);
  return true;
}

}  // namespace platform
