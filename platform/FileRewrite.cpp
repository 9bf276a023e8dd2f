#include "FileRewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "AtomicFileWriter.h"
#include "OwnUser.h"
#include "SystemError.h"

namespace platform {
namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

void SetReason(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

// True when this process may give a file the group: the superuser any group,
// another user one of its own groups only.
bool MayGiveGroup(gid_t group) {
  if (::geteuid() == 0 || group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int listed = ::getgroups(count, groups.data());
  return listed > 0 && std::find(groups.begin(), groups.begin() + listed, group) != groups.begin() + listed;
}

// The rules for a regular file about to be replaced, whose status is st
// (see PrepareReplacement).
bool PrepareReplacementOf(const std::string& path, const struct stat& st, AtomicFileWriter::Options* options,
                          std::string* error) {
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
  // This user's own file in a group that is not this user's (one the
  // superuser gave this user) is replaced as it always was, in this user's
  // group: it never passes to another user.
  options->owner = static_cast<long>(st.st_uid);
  const bool ownFile = st.st_uid == OwnUserId();
  options->group = ownFile && !MayGiveGroup(st.st_gid) ? -1 : static_cast<long>(st.st_gid);
  return true;
}

// Checks that an existing target may be replaced: a regular file, which
// PrepareReplacementOf lets through, or none.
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
  return PrepareReplacementOf(path, st, options, error);
}

}  // namespace

bool PrepareReplacement(const std::string& path, AtomicFileWriter::Options* options, std::string* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return PrepareReplacementOf(path, st, options, error);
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
