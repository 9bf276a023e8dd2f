#include "platform/LongPathName.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/SystemError.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(LongPathNameTest, AnExistingPathIsItsOwnLongForm) {
  testsupport::ScratchFolder scratch;
  const std::string file = scratch.Path().string() + "/Long File Name.txt";
  std::ofstream(file) << "x";
  std::string longPath;
  ASSERT_TRUE(platform::LongPathName(file, &longPath));
  EXPECT_EQ(file, longPath);
  ASSERT_TRUE(platform::LongPathName(scratch.Path().string(), &longPath));
  EXPECT_EQ(scratch.Path().string(), longPath);

  struct Case {
    std::string path;
    std::uint32_t error;
  };
  const Case missing[] = {
      {scratch.Path().string() + "/absent.txt", platform::kErrorFileNotFound},
      {scratch.Path().string() + "/absent/file.txt", platform::kErrorPathNotFound},
      {scratch.Path().string() + "/*.txt", platform::kErrorFileNotFound},
      {"", platform::kErrorInvalidName},
  };
  for (const Case& c : missing) {
    longPath = "kept";
    EXPECT_FALSE(platform::LongPathName(c.path, &longPath)) << c.path;
    EXPECT_EQ(c.error, platform::LastError()) << c.path;
    EXPECT_EQ("kept", longPath);
  }
}

}  // namespace
