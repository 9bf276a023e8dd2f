#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

TEST(SystemErrorTest, ErrnoValuesBecomeTheWindowsCodesOfFileCalls) {
  struct Case {
    int error;
    bool creating;
    std::uint32_t code;
  };
  const Case cases[] = {
      {0, false, 0},
      {ENOENT, false, platform::kErrorFileNotFound},
      {ENOENT, true, platform::kErrorPathNotFound},  // a new entry in a missing folder
      {ENOTDIR, false, platform::kErrorPathNotFound},
      {EACCES, false, platform::kErrorAccessDenied},
      {EPERM, false, platform::kErrorAccessDenied},
      {EISDIR, true, platform::kErrorAccessDenied},
      {EEXIST, true, platform::kErrorFileExists},
      {ENOSPC, false, platform::kErrorDiskFull},
      {EFBIG, false, platform::kErrorDiskFull},
      {ENAMETOOLONG, false, platform::kErrorFilenameExcedRange},
      {EMFILE, false, platform::kErrorTooManyOpenFiles},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, platform::WindowsErrorFromErrno(c.error, c.creating)) << c.error;
  }
}

TEST(SystemErrorTest, TheLastErrorBelongsToTheThreadThatFailed) {
  platform::SetLastError(0);
  EXPECT_EQ(platform::kErrorDiskFull, platform::SetLastErrorFromErrno(ENOSPC));
  std::uint32_t seenByOther = 1;
  std::thread other([&] { seenByOther = platform::LastError(); });
  other.join();
  EXPECT_EQ(0u, seenByOther);
  EXPECT_EQ(platform::kErrorDiskFull, platform::LastError());
}

TEST(SystemErrorTest, TextsEndWithTheSystemsLineBreak) {
  std::string text;
  ASSERT_TRUE(platform::SystemErrorText(platform::kErrorPathNotFound, &text));
  EXPECT_EQ("The system cannot find the path specified.\r\n", text);
  ASSERT_TRUE(platform::SystemErrorText(platform::kErrorDiskFull, &text));
  EXPECT_EQ("There is not enough space on the disk.\r\n", text);
  text = "unchanged";
  EXPECT_FALSE(platform::SystemErrorText(1603, &text));  // not a file-call code
  EXPECT_EQ("unchanged", text);
}

}  // namespace
