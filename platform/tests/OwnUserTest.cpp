// Whose files count as the program's own when the real and the effective user
// differ (a program started set-user-id): the folders and files it makes in a
// shared TEMP belong to the effective user, and every owner check takes them
// as its own.
#include "platform/OwnUser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/OwnFile.h"
#include "platform/PrivateFolder.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(OwnUserTest, ThisProcessesOwnFilesCountAsItsOwn) {
  testsupport::ScratchFolder scratch;
  const std::string folder = scratch / "mine";
  ASSERT_TRUE(platform::CreatePrivateFolder(folder));
  struct stat status;
  ASSERT_EQ(0, ::stat(folder.c_str(), &status));
  EXPECT_EQ(status.st_uid, platform::OwnUserId());
}

// In a child that keeps the superuser as its real user and takes another as
// its effective one: exit code 0 when its own folder and file pass the checks.
int CheckAsAnotherEffectiveUser(const std::string& shared, uid_t other) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setresuid(0, other, 0) != 0) ::_exit(10);
    if (::getuid() == platform::OwnUserId()) ::_exit(11);
    const std::string folder = shared + "/mine";
    if (!platform::CreatePrivateFolder(folder)) ::_exit(12);
    std::string reason;
    if (!platform::IsPrivateFolder(folder, &reason)) ::_exit(13);
    const int fd = platform::OpenOwnFileEmptied(folder + "/log.txt", &reason);
    if (fd < 0) ::_exit(14);
    ::close(fd);
    // Made again: the file now standing there is the program's own.
    const int again = platform::OpenOwnFileEmptied(folder + "/log.txt", &reason);
    if (again < 0) ::_exit(15);
    ::close(again);
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OwnUserTest, ARealUserOtherThanTheEffectiveOneDoesNotDecide) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can take another effective user";
  testsupport::ScratchFolder scratch;
  const std::string shared = scratch / "shared";
  ASSERT_TRUE(platform::CreatePrivateFolder(shared));
  ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));  // a TEMP every user shares
  ASSERT_EQ(0, ::chmod(scratch.Path().c_str(), 0755));
  EXPECT_EQ(0, CheckAsAnotherEffectiveUser(shared, 4242));
}

}  // namespace
