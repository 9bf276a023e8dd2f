#include "platform/DirectoryTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

// A tree with files at several levels and, inside it, links to a folder and a
// file outside it that must survive the deletion.
class DirectoryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch / "outside/keep");
    WriteFile(scratch / "outside/keep/precious.txt", "precious");
    WriteFile(scratch / "outside/file.txt", "file");
    fs::create_directories(scratch / "tree/a/b/c");
    WriteFile(scratch / "tree/top.txt", "1");
    WriteFile(scratch / "tree/a/b/c/deep.txt", "2");
    WriteFile(scratch / "tree/a/.hidden", "3");
    fs::create_directory_symlink(scratch / "outside/keep", scratch / "tree/a/linkToFolder");
    fs::create_symlink(scratch / "outside/file.txt", scratch / "tree/a/b/linkToFile");
  }

  void ExpectOutsideUntouched() {
    EXPECT_EQ("precious", ReadFile(scratch / "outside/keep/precious.txt"));
    EXPECT_EQ("file", ReadFile(scratch / "outside/file.txt"));
  }

  ScratchFolder scratch;
};

TEST_F(DirectoryTreeTest, DeletesTheWholeTreeButNothingALinkPointsTo) {
  std::string error;
  EXPECT_TRUE(platform::DeleteDirectoryTree(scratch / "tree", &error)) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "tree")));
  ExpectOutsideUntouched();
}

TEST_F(DirectoryTreeTest, PathThatIsALinkLosesOnlyTheLink) {
  fs::create_directory_symlink(scratch / "outside", scratch / "alias");
  std::string error;
  EXPECT_TRUE(platform::DeleteDirectoryTree(scratch / "alias/", &error)) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "alias")));
  ExpectOutsideUntouched();
}

TEST_F(DirectoryTreeTest, MissingPathAndPlainFile) {
  EXPECT_TRUE(platform::DeleteDirectoryTree(scratch / "nothing", nullptr));
  EXPECT_TRUE(platform::DeleteDirectoryTree(scratch / "no/such/parent", nullptr));
  EXPECT_TRUE(platform::DeleteDirectoryTree(scratch / "tree/top.txt", nullptr));
  EXPECT_FALSE(fs::exists(scratch / "tree/top.txt"));
  EXPECT_TRUE(fs::exists(scratch / "tree/a/b/c/deep.txt"));
}

TEST_F(DirectoryTreeTest, RelativePathIsTakenFromTheCurrentDirectory) {
  bool deleted;
  {
    testsupport::ScopedCurrentDirectory inScratch(scratch.Path());
    deleted = platform::DeleteDirectoryTree("tree", nullptr);
  }
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(fs::exists(scratch / "tree"));
  ExpectOutsideUntouched();
}

TEST_F(DirectoryTreeTest, RefusesUnsafeNames) {
  std::string error;
  for (const std::string& path : {std::string(""), std::string("/"), std::string("//"), scratch / "tree/a/.."}) {
    EXPECT_FALSE(platform::DeleteDirectoryTree(path, &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  EXPECT_TRUE(fs::exists(scratch / "tree/a/b/c/deep.txt"));
}

// A folder whose entries cannot be removed: the failure is reported. Checked
// as a user whom permissions bind (the superuser's check gives up its rights).
TEST_F(DirectoryTreeTest, EntryThatCannotBeRemovedIsAFailure) {
  testsupport::GiveToUnprivilegedUser(scratch / "tree");
  ::chmod((scratch / "tree/a/b").c_str(), 0500);
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(scratch / "tree");
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] {
    std::string error;
    const bool failed = !platform::DeleteDirectoryTree(scratch / "tree", &error);
    if (failed && error.find("tree/a/b/") != std::string::npos) return true;
    std::fprintf(stderr, "deleted: %d, error: %s\n", failed ? 0 : 1, error.c_str());
    return false;
  }));
  ::chmod((scratch / "tree/a/b").c_str(), 0700);
  EXPECT_TRUE(fs::exists(scratch / "tree/a/b"));
  ExpectOutsideUntouched();
}

}  // namespace
