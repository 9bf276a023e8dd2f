#include "platform/FileRewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/SystemError.h"
#include "tests/support/ScratchFolder.h"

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

}  // namespace
