#include "platform/ExitStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitStatusTest, KeepsTheLowEightBits) {
  const struct {
    int code;
    int status;
  } cases[] = {{0, 0}, {1, 1}, {255, 255}, {-1, 255}, {-21, 235}, {-24, 232}, {256, 0}, {1602, 66}, {1603, 67}};
  for (const auto& c : cases) EXPECT_EQ(c.status, platform::ExitStatusOf(c.code)) << c.code;
}

}  // namespace
