#include "platform/ThisProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id is kept after the first question; a forked child must still get its own.
TEST(ThisProcessTest, ProcessIdIsThisProcessAlsoInAForkedChild) {
  EXPECT_EQ(static_cast<int>(::getpid()), platform::ProcessId());
  EXPECT_EQ(platform::ProcessId(), platform::ProcessId());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(platform::ProcessId() == static_cast<int>(::getpid()) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
