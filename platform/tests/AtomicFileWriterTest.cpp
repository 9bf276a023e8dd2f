#include "platform/AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

class AtomicFileWriterTest : public ::testing::Test {
 protected:
  // Names in the scratch folder, the final file's among them.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : platform::ListDirectory(scratch.Path().string(), "*")) names.push_back(e.name);
    return names;
  }
  testsupport::ScratchFolder scratch;
};

TEST_F(AtomicFileWriterTest, CommitReplacesTheFileWhole) {
  std::string target = scratch / "out.bin";
  testsupport::WriteFile(target, "old content that is longer");
  platform::AtomicFileWriter writer(target);
  ASSERT_TRUE(writer.Open(nullptr));
  EXPECT_TRUE(writer.Write("new", 3, nullptr));
  EXPECT_TRUE(writer.Write(std::string("\0x", 2).data(), 2, nullptr));
  EXPECT_EQ("old content that is longer", testsupport::ReadFile(target)) << "unchanged until committed";
  EXPECT_TRUE(writer.Commit(nullptr));
  EXPECT_EQ(std::string("new\0x", 5), testsupport::ReadFile(target));
  EXPECT_EQ(std::vector<std::string>{"out.bin"}, Names());
}

TEST_F(AtomicFileWriterTest, AnUncommittedWriterLeavesNothing) {
  std::string target = scratch / "out.bin";
  {
    platform::AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Open(nullptr));
    EXPECT_TRUE(writer.Write("partial", 7, nullptr));
  }
  EXPECT_TRUE(Names().empty());
}

TEST_F(AtomicFileWriterTest, FailsInAFolderThatIsMissing) {
  platform::AtomicFileWriter writer(scratch / "missing/out.bin");
  std::string error;
  EXPECT_FALSE(writer.Open(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(writer.Write("x", 1, nullptr));
  EXPECT_FALSE(writer.Commit(nullptr));
}

TEST_F(AtomicFileWriterTest, AFailedRenameLeavesNothingBehind) {
  // A folder under the final name cannot be replaced by a file.
  std::string target = scratch / "taken";
  ASSERT_TRUE(platform::CreateDirectory(target));
  platform::AtomicFileWriter writer(target);
  ASSERT_TRUE(writer.Open(nullptr));
  EXPECT_TRUE(writer.Write("x", 1, nullptr));
  std::string error;
  EXPECT_FALSE(writer.Commit(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(std::vector<std::string>{"taken"}, Names());
  EXPECT_TRUE(platform::IsDirectory(target));
}

}  // namespace
