#include "FileRewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "AtomicFileWriter.h"
#include "SystemError.h"

namespace platform {
namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

void SetReason(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

// Checks that an existing target may be replaced; its status goes to *old
// and *existed says whether there was one.
bool MayReplace(const std::string& path, struct stat* old, bool* existed, std::string* error) {
  struct stat st;
  *existed = false;
  if (::lstat(path.c_str(), &st) != 0) {
    const int code = errno;
    if (code == ENOENT) return true;  // a new file
    SetReason(error, PathErrorText("cannot examine", path, code));
    SetLastErrorFromErrno(code);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    SetReason(error, path + " is not a regular file");
    SetLastError(kErrorAccessDenied);
    return false;
  }
  if ((st.st_mode & kAnyWrite) == 0 || ::access(path.c_str(), W_OK) != 0) {
    SetReason(error, path + " is read-only");
    SetLastError(kErrorAccessDenied);
    return false;
  }
  *old = st;
  *existed = true;
  return true;
}

}  // namespace

FileRewriteResult RewriteFile(const std::string& path, const void* data, std::size_t size, std::string* error) {
  struct stat old {};
  bool existed = false;
  if (!MayReplace(path, &old, &existed, error)) return FileRewriteResult::CannotCreate;
  const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
  AtomicFileWriter::Options options;
  // Never more open than the old file while the new one is written.
  options.mode = mode;
  if (existed) {
    // The file stays its owner's and its group's, as a file written in place
    // would: one of another user that this user may write would otherwise
    // become this user's (who could then close it to its owner). Where they
    // cannot be kept, nothing is written.
    options.owner = static_cast<long>(old.st_uid);
    options.group = static_cast<long>(old.st_gid);
  }
  AtomicFileWriter writer(path, options);
  if (!writer.Open(error)) return FileRewriteResult::CannotCreate;
  if (!writer.Write(data, size, error) || !writer.Commit(error)) return FileRewriteResult::WriteFailed;
  // The umask may have taken bits off the new file that the old one had.
  if (existed) ::chmod(path.c_str(), mode);
  return FileRewriteResult::Written;
}

}  // namespace platform
