#include "platform/FileCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

class FileCopyTest : public ::testing::Test {
 protected:
  std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : platform::ListDirectory(folder, "*")) names.push_back(e.name);
    return names;
  }
  platform::FileCopyResult Copy(const std::string& from, const std::string& to, std::uint64_t max = UINT64_MAX) {
    copied = 12345;
    return platform::CopyFileWhole(from, to, max, &copied, &error);
  }
  testsupport::ScratchFolder scratch;
  std::uint64_t copied = 0;
  std::string error;
};

TEST_F(FileCopyTest, CopiesEveryByteAndReplacesTheOldFile) {
  std::string content;
  for (int i = 0; i < 150000; ++i) content.push_back(static_cast<char>(i * 7));
  platform::CreateDirectory(scratch / "out");
  testsupport::WriteFile(scratch / "in.bin", content);
  testsupport::WriteFile(scratch / "out/in.bin", "old");
  EXPECT_EQ(platform::FileCopyResult::Copied, Copy(scratch / "in.bin", scratch / "out/in.bin"));
  EXPECT_EQ(150000u, copied);
  EXPECT_EQ(content, testsupport::ReadFile(scratch / "out/in.bin"));
  EXPECT_EQ(std::vector<std::string>{"in.bin"}, NamesIn(scratch / "out"));
}

TEST_F(FileCopyTest, FailuresLeaveTheDestinationFolderAsItWas) {
  platform::CreateDirectory(scratch / "out");
  platform::CreateDirectory(scratch / "a folder");
  testsupport::WriteFile(scratch / "in.bin", std::string(1000, 'x'));
  const struct {
    std::string from;
    std::string to;
    std::uint64_t max;
    platform::FileCopyResult result;
  } cases[] = {
      {scratch / "missing", scratch / "out/x", UINT64_MAX, platform::FileCopyResult::ReadFailed},
      {scratch / "a folder", scratch / "out/x", UINT64_MAX, platform::FileCopyResult::ReadFailed},
      {scratch / "in.bin", scratch / "out/x", 999, platform::FileCopyResult::TooLarge},
      {scratch / "in.bin", scratch / "missing/x", UINT64_MAX, platform::FileCopyResult::WriteFailed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Copy(c.from, c.to, c.max)) << c.from << " to " << c.to;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(0u, copied);
    EXPECT_TRUE(NamesIn(scratch / "out").empty());
  }
}

}  // namespace
