// The parent's id as the wizard uses it to notice that the engine that started
// it has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/ThisProcess.h"

namespace {

int ExitStatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ParentProcessIdTest, IsTheStartingProcessWhileItRunsAndChangesOnceItEnds) {
  int report[2];
  int seen[2];
  ASSERT_EQ(0, ::pipe(report));
  ASSERT_EQ(0, ::pipe(seen));
  const pid_t middle = ::fork();
  ASSERT_GE(middle, 0);
  if (middle == 0) {
    const int middleId = platform::ProcessId();
    const pid_t child = ::fork();
    if (child == 0) {
      // 1: the parent was seen while it ran; 2: a new one after it ended.
      char verdict = platform::ParentProcessId() == middleId ? 1 : 0;
      ssize_t told = ::write(seen[1], &verdict, 1);
      (void)told;
      // The middle process ends right after the look; a busy machine may take a while to run it.
      for (int i = 0; i < 30000 && platform::ParentProcessId() == middleId; ++i) platform::SleepMilliseconds(1);
      if (verdict == 1 && platform::ParentProcessId() != middleId) verdict = 2;
      ssize_t ignored = ::write(report[1], &verdict, 1);
      (void)ignored;
      ::_exit(0);
    }
    // Ends once the child has looked: its child is then handed on.
    char look = 0;
    const bool looked = child > 0 && ::read(seen[0], &look, 1) == 1;
    ::_exit(looked ? 0 : 1);
  }
  ::close(report[1]);
  ::close(seen[0]);
  ::close(seen[1]);
  EXPECT_EQ(0, ExitStatusOf(middle));
  char verdict = 0;
  EXPECT_EQ(1, ::read(report[0], &verdict, 1));
  ::close(report[0]);
  EXPECT_EQ(2, verdict);
  EXPECT_EQ(static_cast<int>(::getppid()), platform::ParentProcessId());
}

}  // namespace
