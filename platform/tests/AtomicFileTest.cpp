#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return scratch / name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch.Path())) names.push_back(e.path().filename().string());
    return names;
  }
  testsupport::ScratchFolder scratch;
};

TEST_F(AtomicFileTest, WritesPrivateFileAndLeavesNoTemporary) {
  ASSERT_EQ(platform::NewFileResult::Written, platform::WriteNewFile(PathOf("a,b"), "hello"));
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(PathOf("a,b"), &content));
  EXPECT_EQ("hello", content);
  struct stat st;
  ASSERT_EQ(0, ::stat(PathOf("a,b").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_EQ(std::vector<std::string>{"a,b"}, Names());
}

TEST_F(AtomicFileTest, NeverReplacesAnExistingEntry) {
  ASSERT_EQ(platform::NewFileResult::Written, platform::WriteNewFile(PathOf("m"), "first"));
  EXPECT_EQ(platform::NewFileResult::NameTaken, platform::WriteNewFile(PathOf("m"), "second"));
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(PathOf("m"), &content));
  EXPECT_EQ("first", content);
  EXPECT_EQ(1u, Names().size());
}

TEST_F(AtomicFileTest, FailsInMissingFolder) {
  EXPECT_EQ(platform::NewFileResult::Failed, platform::WriteNewFile(PathOf("none/m"), "x"));
  EXPECT_EQ(platform::NewFileResult::Failed, platform::WriteNewFile("", "x"));
}

TEST_F(AtomicFileTest, ReadsWholeRegularFile) {
  std::ofstream(PathOf("f"), std::ios::binary) << "content";
  std::string content;
  EXPECT_EQ(platform::ReadFileResult::Read, platform::ReadRegularFile(PathOf("f"), 100, &content));
  EXPECT_EQ("content", content);
  std::ofstream(PathOf("empty"), std::ios::binary);
  EXPECT_EQ(platform::ReadFileResult::Read, platform::ReadRegularFile(PathOf("empty"), 100, &content));
  EXPECT_EQ("", content);
}

TEST_F(AtomicFileTest, RefusesWhatIsNotAPlainReadableFile) {
  std::ofstream(PathOf("big"), std::ios::binary) << std::string(101, 'x');
  fs::create_directory(scratch.Path() / "sub");
  ASSERT_EQ(0, ::mkfifo(PathOf("fifo").c_str(), 0600));
  std::ofstream(PathOf("target"), std::ios::binary) << "t";
  fs::create_symlink(scratch.Path() / "target", scratch.Path() / "link");
  std::string content = "unchanged";
  EXPECT_EQ(platform::ReadFileResult::TooLarge, platform::ReadRegularFile(PathOf("big"), 100, &content));
  EXPECT_EQ(platform::ReadFileResult::CannotOpen, platform::ReadRegularFile(PathOf("sub"), 100, &content));
  EXPECT_EQ(platform::ReadFileResult::CannotOpen, platform::ReadRegularFile(PathOf("fifo"), 100, &content));
  EXPECT_EQ(platform::ReadFileResult::CannotOpen, platform::ReadRegularFile(PathOf("link"), 100, &content));
  EXPECT_EQ(platform::ReadFileResult::CannotOpen, platform::ReadRegularFile(PathOf("missing"), 100, &content));
  EXPECT_EQ("unchanged", content);
}

}  // namespace
