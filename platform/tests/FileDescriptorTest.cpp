#include "platform/FileDescriptor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

struct ReadCase {
  std::size_t length;    // bytes the writer gives before closing
  std::size_t reserved;  // room reserved before reading
  std::size_t limit;
  std::size_t expected;  // bytes read
};

// The reader takes a pipe's bytes up to its end or the limit, whether they
// fit the reserved room, fill it exactly or run past it in chunks.
TEST(ReadUpToTest, ReadsToTheEndOrTheLimitWhateverRoomWasReserved) {
  constexpr std::size_t kNoLimit = std::string::npos;
  const ReadCase cases[] = {
      {0, 0, kNoLimit, 0},         {0, 1, 1, 0},      {10, 0, kNoLimit, 10},
      {10, 11, 11, 10},            {10, 10, 10, 10},  {10, 4, 5, 5},
      {10000, 100, kNoLimit, 10000}, {10000, 0, 9000, 9000},
  };
  for (const ReadCase& c : cases) {
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    platform::FileDescriptor reading(ends[0]);
    std::string written;
    for (std::size_t i = 0; i < c.length; ++i) written += static_cast<char>('a' + i % 26);
    {
      platform::FileDescriptor writing(ends[1]);
      ASSERT_TRUE(platform::WriteAll(writing.get(), written.data(), written.size()));
    }
    std::string data = "left over";
    data.reserve(c.reserved);
    EXPECT_TRUE(platform::ReadUpTo(reading.get(), c.limit, &data)) << c.length << "/" << c.limit;
    EXPECT_EQ(written.substr(0, c.expected), data) << c.length << "/" << c.limit;
  }
}

TEST(ReadUpToTest, AReadErrorIsAFailure) {
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  platform::FileDescriptor reading(ends[0]);
  platform::FileDescriptor writing(ends[1]);
  std::string data;
  EXPECT_FALSE(platform::ReadUpTo(writing.get(), 10, &data));  // the write end cannot be read
  EXPECT_EQ(EBADF, errno);
}

}  // namespace
