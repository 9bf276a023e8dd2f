/*
 * Checks that platform::OpenOwnFileEmptied opens a file the caller owns, or a new name, at length
 * zero with mode 0600, whatever the umask. It must refuse symbolic links (dangling ones too),
 * FIFOs, folders and files of another user, returning -1 with a reason and leaving whatever the
 * name led to unchanged. Descriptors it returns go into platform::FileDescriptor.
 */
#include "platform/OwnFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FileDescriptor.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

TEST(OwnFileTest, OwnFileOrNewNameIsOpenedEmpty) {
  testsupport::ScratchFolder scratch;
  WriteFile(scratch / "old.log", "an earlier run's lines\n");
  // Two starting points: a file with earlier content, and a name not yet there. Reading back
  // exactly "line\n" shows that the old content was dropped.
  for (const char* name : {"old.log", "new.log"}) {
    const std::string path = scratch / name;
    std::string reason;
    platform::FileDescriptor file(platform::OpenOwnFileEmptied(path, &reason));
    ASSERT_GE(file.get(), 0) << name << ": " << reason;
    ASSERT_TRUE(platform::WriteAll(file.get(), "line\n", 5));
    EXPECT_EQ("line\n", ReadFile(path)) << name;
  }
  struct stat status;
  ASSERT_EQ(0, ::stat((scratch / "new.log").c_str(), &status));
  // Only the newly made file's permission bits are compared, with the file-type bits masked off.
  EXPECT_EQ(0600u, status.st_mode & 0777u);
}

// Made under a umask that takes the owner's own bits, the file can still be
// opened by the next run (the unattended run's log in TEMP).
TEST(OwnFileTest, AFileMadeUnderAnyUmaskCanBeOpenedAgain) {
  testsupport::ScratchFolder scratch;
  const std::string path = scratch / "made.log";
  // A umask of 0777 would leave a plainly created file with no bits at all. It is put back at
  // once, before any assertion can leave the test.
  const mode_t previous = ::umask(0777);
  const int made = platform::OpenOwnFileEmptied(path, nullptr);
  ::umask(previous);
  ASSERT_GE(made, 0);
  platform::FileDescriptor file(made);
  struct stat status;
  ASSERT_EQ(0, ::stat(path.c_str(), &status));
  // The 07777 mask also requires the set-user-id, set-group-id and sticky bits to be clear.
  EXPECT_EQ(0600u, status.st_mode & 07777u);
}

// Names that another user of a shared folder could have placed: nothing is
// written through them and what they lead to stays as it was.
TEST(OwnFileTest, NamesThatLeadElsewhereAreRefused) {
  testsupport::ScratchFolder scratch;
  WriteFile(scratch / "victim", "precious\n");
  fs::create_symlink(scratch / "victim", scratch / "link.log");
  // Opening this name with creation would make "nothing-yet". The check after the loop shows it
  // was not made.
  fs::create_symlink(scratch / "nothing-yet", scratch / "dangling.log");
  ASSERT_EQ(0, ::mkfifo((scratch / "fifo.log").c_str(), 0600));
  fs::create_directory(scratch / "folder.log");
  for (const char* name : {"link.log", "dangling.log", "fifo.log", "folder.log"}) {
    std::string reason;
    EXPECT_EQ(-1, platform::OpenOwnFileEmptied(scratch / name, &reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
  EXPECT_EQ("precious\n", ReadFile(scratch / "victim"));
  EXPECT_FALSE(fs::exists(scratch / "nothing-yet"));
}

TEST(OwnFileTest, FileOfAnotherUserIsLeftAsItIs) {
  // Only root can hand a file to another user.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  testsupport::ScratchFolder scratch;
  const std::string path = scratch / "theirs.log";
  WriteFile(path, "their lines\n");
  ASSERT_EQ(0, ::chown(path.c_str(), 65534, 65534));
  std::string reason;
  EXPECT_EQ(-1, platform::OpenOwnFileEmptied(path, &reason));
  EXPECT_EQ("the file belongs to another user", reason);
  EXPECT_EQ("their lines\n", ReadFile(path));
}

}  // namespace
