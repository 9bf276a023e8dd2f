#include "platform/installer/PrivateTempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <vector>

#include "platform/FileCopy.h"
#include "platform/FileDescriptor.h"
#include "platform/SystemError.h"
#include "platform/TempDirectory.h"

namespace installer {
namespace {

// The files of the objects alive in this process. Made once and never
// destroyed, since they are still read while the process ends.
std::mutex& AliveLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}
std::set<std::string>& AlivePaths() {
  static std::set<std::string>* const paths = new std::set<std::string>;
  return *paths;
}

}  // namespace

PrivateTempFile::~PrivateTempFile() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  const std::lock_guard<std::mutex> hold(AliveLock());
  AlivePaths().erase(path_);
}

void PrivateTempFile::RemoveAllAlive() {
  const std::lock_guard<std::mutex> hold(AliveLock());
  for (const std::string& path : AlivePaths()) ::unlink(path.c_str());
  AlivePaths().clear();
}

int PrivateTempFile::MakeName(const std::string& suffix, std::string* error) {
  const std::string folder = platform::TempDirectory();
  if (folder.empty()) {
    *error = "no safe temporary directory";
    return -1;
  }
  std::string pattern = folder + "/msica-XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));  // O_EXCL, mode 0600
  if (fd < 0) {
    *error = platform::PathErrorText("cannot create a file in", folder);
    return -1;
  }
  path_ = name.data();
  {
    const std::lock_guard<std::mutex> hold(AliveLock());
    AlivePaths().insert(path_);
  }
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  return fd;
}

bool PrivateTempFile::Create(const std::string& suffix, const std::string& content, std::string* error) {
  const int fd = MakeName(suffix, error);
  if (fd < 0) return false;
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

bool PrivateTempFile::CreateCopyOf(const std::string& suffix, const std::string& source, bool* readFailed,
                                   std::string* error) {
  *readFailed = false;
  // The unique name is taken first; the copy is then written beside it and
  // renamed onto it, so the name never shows a part of the copy.
  const int reserved = MakeName(suffix, error);
  if (reserved < 0) return false;
  ::close(reserved);
  platform::AtomicFileWriter::Options options;
  options.mode = S_IRUSR | S_IWUSR;
  options.keepOwnerAccess = true;
  options.flushToDisk = false;  // a working copy, deleted at the end of the run
  switch (platform::CopyFileWhole(source, path_, UINT64_MAX, nullptr, error, options)) {
    case platform::FileCopyResult::Copied:
      return true;
    case platform::FileCopyResult::WriteFailed:
      return false;
    default:
      *readFailed = true;
      return false;
  }
}

}  // namespace installer
