#include "platform/HeldFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"

namespace platform {

HeldFile::Identity HeldFile::IdentityOf(const struct stat& status) {
  Identity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::int64_t>(status.st_size);
  identity.modified = FileTimeNanoseconds(status.st_mtim);
  identity.changed = FileTimeNanoseconds(status.st_ctim);
  return identity;
}

bool HeldFile::Identity::operator==(const Identity& other) const {
  return device == other.device && inode == other.inode && size == other.size && modified == other.modified &&
         changed == other.changed;
}

HeldFile::~HeldFile() { Release(); }

void HeldFile::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  stable_ = false;
}

bool HeldFile::Read(const std::string& path, std::string* content) {
  Release();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat before;
  if (::fstat(fd_, &before) != 0 || !S_ISREG(before.st_mode)) {
    Release();
    return false;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(before.st_size));
  if (!ReadUpTo(fd_, std::string::npos, &data)) {
    Release();
    return false;
  }
  struct stat after;
  if (::fstat(fd_, &after) != 0) {
    Release();
    return false;
  }
  identity_ = IdentityOf(after);
  // A writer at work in place while we read: what we hold may be a mixture.
  stable_ = after.st_size == before.st_size &&
            FileTimeNanoseconds(after.st_mtim) == FileTimeNanoseconds(before.st_mtim) &&
            data.size() == static_cast<std::size_t>(after.st_size);
  content->swap(data);
  return true;
}

bool HeldFile::IsCurrent(const std::string& path) const {
  if (fd_ < 0 || !stable_) return false;
  struct stat now;
  if (::stat(path.c_str(), &now) != 0) return false;
  return IdentityOf(now) == identity_;
}

}  // namespace platform
