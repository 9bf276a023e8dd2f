/*
 * Checks platform::CreatePrivateFolder and platform::IsPrivateFolder. A created folder gets mode
 * 0700 under every umask tried and fails if it is already there. IsPrivateFolder accepts folders
 * that others may read but not write. It rejects folders others may write, links, plain files,
 * missing paths and folders of another user, and each reason carries an expected phrase.
 * platform::CreateDirectory is checked alongside to show that it too keeps the owner's bits.
 */
#include "platform/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(PrivateFolderTest, CreatedFolderIsPrivate) {
  testsupport::ScratchFolder scratch;
  const std::string path = scratch / "mine";
  ASSERT_TRUE(platform::CreatePrivateFolder(path));
  struct stat st;
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777u);
  std::string reason;
  EXPECT_TRUE(platform::IsPrivateFolder(path, &reason)) << reason;
  // Creation fails if the path is already there, if its parent is missing, or if the path is
  // empty.
  EXPECT_FALSE(platform::CreatePrivateFolder(path));  // there already
  EXPECT_FALSE(platform::CreatePrivateFolder(scratch / "no/parent"));
  EXPECT_FALSE(platform::CreatePrivateFolder(""));
}

// A umask that takes the owner's own bits never leaves a folder its maker
// cannot enter (the machine-state root's levels, the channel levels), while
// the bits for others stay as the umask says.
TEST(PrivateFolderTest, FoldersKeepTheirOwnersAccessWhateverTheUmask) {
  testsupport::ScratchFolder scratch;
  const struct {
    mode_t umask;
    unsigned privateMode;
    unsigned plainMode;
  } cases[] = {{0022, 0700, 0755}, {0777, 0700, 0700}, {0577, 0700, 0700}, {0277, 0700, 0700}, {0000, 0700, 0755}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string privatePath = scratch / ("private-" + std::to_string(n));
    const std::string plainPath = scratch / ("plain-" + std::to_string(n++));
    // The umask is restored before the ASSERTs below, so a failure cannot leave it changed for
    // later tests.
    const mode_t previous = ::umask(c.umask);
    const bool privateMade = platform::CreatePrivateFolder(privatePath);
    const bool plainMade = platform::CreateDirectory(plainPath);
    ::umask(previous);
    ASSERT_TRUE(privateMade) << std::oct << c.umask;
    ASSERT_TRUE(plainMade) << std::oct << c.umask;
    struct stat st;
    ASSERT_EQ(0, ::stat(privatePath.c_str(), &st));
    EXPECT_EQ(c.privateMode, st.st_mode & 07777u) << std::oct << c.umask;
    ASSERT_EQ(0, ::stat(plainPath.c_str(), &st));
    EXPECT_EQ(c.plainMode, st.st_mode & 07777u) << std::oct << c.umask;
  }
}

TEST(PrivateFolderTest, FoldersOthersCouldFillAreRefused) {
  testsupport::ScratchFolder scratch;
  fs::create_directory(scratch / "shared");
  // Mode 0777: others may write, so this folder must be rejected.
  fs::permissions(scratch / "shared", fs::perms::all);
  fs::create_directory(scratch / "group");
  // Group write alone is enough to be rejected with the same reason as "shared".
  fs::permissions(scratch / "group", fs::perms::owner_all | fs::perms::group_all);
  fs::create_directory(scratch / "readable");
  // Mode 0751: others may read and enter, and it is still accepted, since only write access by
  // others counts.
  fs::permissions(scratch / "readable", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
  // The link points at "readable", which is accepted on its own. It is still rejected, so the link
  // itself is examined rather than followed.
  fs::create_directory_symlink(scratch / "readable", scratch / "link");
  testsupport::WriteFile(scratch / "file", "x");
  const struct {
    const char* name;
    const char* reason;  // nullptr: accepted
  } cases[] = {
      {"readable", nullptr},
      {"shared", "may be written by other users"},
      {"group", "may be written by other users"},
      {"link", "is a link"},
      {"file", "is not a folder"},
      {"missing", "cannot be examined"},
  };
  for (const auto& c : cases) {
    std::string reason;
    const bool accepted = platform::IsPrivateFolder(scratch / c.name, &reason);
    EXPECT_EQ(c.reason == nullptr, accepted) << c.name;
    if (c.reason != nullptr) {
      // The reason is matched by substring, since it may carry more text around the phrase.
      EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.name << ": " << reason;
    }
  }
}

TEST(PrivateFolderTest, FolderOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "only the superuser can give a folder away";
  testsupport::ScratchFolder scratch;
  const std::string path = scratch / "theirs";
  ASSERT_TRUE(platform::CreatePrivateFolder(path));
  // The id given here has to show up in the reason checked below.
  ASSERT_EQ(0, ::chown(path.c_str(), 4242, 4242));
  std::string reason;
  EXPECT_FALSE(platform::IsPrivateFolder(path, &reason));
  EXPECT_NE(std::string::npos, reason.find("belongs to another user (4242)")) << reason;
}

}  // namespace
