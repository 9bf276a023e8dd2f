#include "platform/StableFileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class StableFileReaderTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return scratch / name; }
  testsupport::ScratchFolder scratch;
};

TEST_F(StableFileReaderTest, ReadsWholeRegularFile) {
  std::ofstream(PathOf("f"), std::ios::binary) << "content";
  std::string content;
  EXPECT_EQ(platform::ReadFileResult::Read, platform::ReadRegularFile(PathOf("f"), 100, &content));
  EXPECT_EQ("content", content);
  std::ofstream(PathOf("empty"), std::ios::binary);
  EXPECT_EQ(platform::ReadFileResult::Read, platform::ReadRegularFile(PathOf("empty"), 100, &content));
  EXPECT_EQ("", content);
}

TEST_F(StableFileReaderTest, RefusesWhatIsNotAPlainReadableFile) {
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

// A file with more bytes than its size says (as the kernel's own files show
// size 0) reads as one that grew while it was read.
TEST_F(StableFileReaderTest, MoreBytesThanTheSizeSaysIsAChange) {
  struct stat status;
  ASSERT_EQ(0, ::stat("/proc/self/status", &status));
  ASSERT_EQ(0, status.st_size);
  std::string content = "unchanged";
  EXPECT_EQ(platform::ReadFileResult::Changed, platform::ReadRegularFile("/proc/self/status", 100, &content));
  EXPECT_EQ("unchanged", content);
}
