// Checks whose outcome depends on file permissions, which bind every user but
// the superuser. Run as the superuser (as in CI), the check runs in a child
// process that has given up its rights for those of an unprivileged user;
// otherwise it runs in this process as it is.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/ChildCheck.h"

namespace testsupport {

// The user and group a superuser's check runs as ("nobody" / "nogroup").
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Gives a file or folder, and everything below it, to the user the checks run
// as, so that only the permissions the test sets stand in the check's way.
// Nothing changes when this process is not the superuser's: it is that user.
inline void GiveToUnprivilegedUser(const std::filesystem::path& path) {
  if (::geteuid() != 0) return;
  std::error_code ignored;
  (void)::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup);
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) return;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    (void)::lchown(it->path().c_str(), kUnprivilegedUser, kUnprivilegedGroup);
}

// True when check returns true, run as an unprivileged user. The child's
// failure to give up its rights counts as a failed check.
inline bool RunAsUnprivilegedUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  return CheckInChild([&] {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedGroup) == 0 && ::setuid(kUnprivilegedUser) == 0 &&
           check();
  });
}

// The first of paths that the unprivileged user cannot reach (a folder above
// it closed to others: a checkout in a home folder of mode 0700, a private
// TMPDIR), or "" when it reaches them all or this process is not the
// superuser's. A check whose files or programs it cannot reach cannot run as
// that user: it is skipped with QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES.
inline std::string UnreachableForUnprivilegedUser(const std::vector<std::string>& paths) {
  if (::geteuid() != 0) return std::string();
  for (const std::string& path : paths) {
    if (!RunAsUnprivilegedUser([&] { return ::access(path.c_str(), F_OK) == 0; })) return path;
  }
  return std::string();
}

}  // namespace testsupport

// Skips the rest of the test when the unprivileged user cannot reach one of
// the paths given (strings).
#define QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(...)                                            \
  do {                                                                                                 \
    const std::string quenmarkUnreachable = ::testsupport::UnreachableForUnprivilegedUser({__VA_ARGS__}); \
    if (!quenmarkUnreachable.empty())                                                                  \
      GTEST_SKIP() << "the unprivileged user cannot reach " << quenmarkUnreachable;                    \
  } while (false)
