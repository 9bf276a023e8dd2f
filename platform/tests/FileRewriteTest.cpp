#include "platform/FileRewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/SystemError.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

namespace {

class FileRewriteTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path().string() + "/" + name; }
  static unsigned ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
  // Nothing but the named files is left in the folder (no temporary files).
  std::size_t EntryCount() const {
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(scratch_.Path()); it != std::filesystem::directory_iterator(); ++it)
      ++count;
    return count;
  }
  testsupport::ScratchFolder scratch_;
};

TEST_F(FileRewriteTest, ReplacesTheContentAndKeepsTheMode) {
  const std::string file = Path("app.conf");
  std::ofstream(file) << "old content that is longer";
  ASSERT_EQ(0, ::chmod(file.c_str(), 0640));
  const std::string content = "new";
  ASSERT_EQ(platform::FileRewriteResult::Written, platform::RewriteFile(file, content.data(), content.size(), nullptr));
  EXPECT_EQ(content, testsupport::ReadFile(file));
  EXPECT_EQ(0640u, ModeOf(file));
  EXPECT_EQ(1u, EntryCount());
}

TEST_F(FileRewriteTest, WritesEmptyAndNewFiles) {
  const std::string file = Path("empty.txt");
  std::ofstream(file) << "something";
  ASSERT_EQ(platform::FileRewriteResult::Written, platform::RewriteFile(file, "", 0, nullptr));
  EXPECT_EQ("", testsupport::ReadFile(file));
  ASSERT_EQ(platform::FileRewriteResult::Written, platform::RewriteFile(Path("new.txt"), "x", 1, nullptr));
  EXPECT_EQ("x", testsupport::ReadFile(Path("new.txt")));
}

TEST_F(FileRewriteTest, RefusesWhatCannotBeReplacedAndLeavesItWhole) {
  const std::string readOnly = Path("read-only.txt");
  std::ofstream(readOnly) << "original";
  ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0444));
  std::filesystem::create_directory(Path("folder"));
  struct Case {
    std::string path;
    std::uint32_t error;
  };
  const Case cases[] = {
      {readOnly, platform::kErrorAccessDenied},
      {Path("folder"), platform::kErrorAccessDenied},
      {Path("missing/file.txt"), platform::kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(platform::FileRewriteResult::CannotCreate, platform::RewriteFile(c.path, "new", 3, &reason)) << c.path;
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(c.error, platform::LastError()) << c.path;
  }
  EXPECT_EQ("original", testsupport::ReadFile(readOnly));
  EXPECT_EQ(0444u, ModeOf(readOnly));
  EXPECT_EQ(2u, EntryCount());
}

// A file of another user that this user may write stays its owner's and its
// group's; where they cannot be kept (a user who may not give files away),
// nothing is written. Before, the new file was this user's, so the owner lost
// the file to whoever ran the rewrite.
TEST_F(FileRewriteTest, AFileOfAnotherUserKeepsItsOwnerOrIsLeftWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  const uid_t owner = 4242;
  const gid_t group = 4243;
  const std::string file = Path("shared.conf");
  std::ofstream(file) << "theirs";
  ASSERT_EQ(0, ::chown(file.c_str(), owner, group));
  ASSERT_EQ(0, ::chmod(file.c_str(), 0666));
  ASSERT_EQ(0, ::chmod(scratch_.Path().c_str(), 0777));
  const auto statusOf = [&](struct stat* st) { return ::stat(file.c_str(), st) == 0; };

  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(file);
  // Another user who may write the file and its folder but not give files away.
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] {
    return platform::RewriteFile(file, "mine", 4, nullptr) == platform::FileRewriteResult::CannotCreate &&
           platform::LastError() == platform::kErrorAccessDenied;
  }));
  struct stat st;
  ASSERT_TRUE(statusOf(&st));
  EXPECT_EQ("theirs", testsupport::ReadFile(file));
  EXPECT_EQ(owner, st.st_uid);
  EXPECT_EQ(1u, EntryCount());

  // The superuser writes it on the owner's behalf and gives it back.
  ASSERT_EQ(platform::FileRewriteResult::Written, platform::RewriteFile(file, "new", 3, nullptr));
  ASSERT_TRUE(statusOf(&st));
  EXPECT_EQ("new", testsupport::ReadFile(file));
  EXPECT_EQ(owner, st.st_uid);
  EXPECT_EQ(group, st.st_gid);
  EXPECT_EQ(0666u, st.st_mode & 07777);
  EXPECT_EQ(1u, EntryCount());
}

// This user's own file in a group that this user is not in (a file the
// superuser gave this user) is replaced as before, in this user's group,
// and keeps its owner and permission bits.
TEST_F(FileRewriteTest, AnOwnFileInAGroupNotTheUsersIsStillReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file a group that its owner is not in";
  const std::string file = Path("own.conf");
  std::ofstream(file) << "old";
  testsupport::GiveToUnprivilegedUser(scratch_.Path());
  ASSERT_EQ(0, ::chown(file.c_str(), testsupport::kUnprivilegedUser, 4243));
  ASSERT_EQ(0, ::chmod(file.c_str(), 0640));
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(file);
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser(
      [&] { return platform::RewriteFile(file, "new", 3, nullptr) == platform::FileRewriteResult::Written; }));
  struct stat st;
  ASSERT_EQ(0, ::stat(file.c_str(), &st));
  EXPECT_EQ("new", testsupport::ReadFile(file));
  EXPECT_EQ(testsupport::kUnprivilegedUser, st.st_uid);
  EXPECT_EQ(testsupport::kUnprivilegedGroup, st.st_gid);
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ(1u, EntryCount());
}

}  // namespace
