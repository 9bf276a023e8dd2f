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

// Checks that an existing target may be replaced: a regular file, which
// PrepareReplacement lets through, or none.
bool MayReplace(const std::string& path, AtomicFileWriter::Options* options, std::string* error) {
  struct stat st;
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
  return PrepareReplacement(path, options, error);
}

}  // namespace

bool PrepareReplacement(const std::string& path, AtomicFileWriter::Options* options, std::string* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  if ((st.st_mode & kAnyWrite) == 0 || ::access(path.c_str(), W_OK) != 0) {
    SetReason(error, path + " is read-only");
    SetLastError(kErrorAccessDenied);
    return false;
  }
  // Never more open than the old file while the new one is written, and
  // none of its bits lost to the umask.
  options->mode = st.st_mode & 07777;
  options->modeWhole = true;
  // The file stays its owner's and its group's, as a file written in place
  // would: one of another user that this user may write would otherwise
  // become this user's (who could then close it to its owner). Where they
  // cannot be kept, the writer writes nothing.
  options->owner = static_cast<long>(st.st_uid);
  options->group = static_cast<long>(st.st_gid);
  return true;
}

FileRewriteResult RewriteFile(const std::string& path, const void* data, std::size_t size, std::string* error) {
  AtomicFileWriter::Options options;
  if (!MayReplace(path, &options, error)) return FileRewriteResult::CannotCreate;
  AtomicFileWriter writer(path, options);
  if (!writer.Open(error)) return FileRewriteResult::CannotCreate;
  if (!writer.Write(data, size, error) || !writer.Commit(error)) return FileRewriteResult::WriteFailed;
  return FileRewriteResult::Written;
}

}  // namespace platform
