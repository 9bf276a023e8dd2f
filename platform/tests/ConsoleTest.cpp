#include "platform/Console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Runs write in a child whose standard output and error lead into a pipe that
// nobody reads any more; the child's exit status (-1 when a signal ended it).
template <typename Write>
int StatusOfWriteToAClosedPipe(Write write) {
  int ends[2];
  if (::pipe(ends) != 0) return -2;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);  // the reader has gone
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    write();
    write();  // a second write fails the same way
    // Nothing held back is left to end the program later.
    sigset_t pending;
    ::sigpending(&pending);
    ::_exit(sigismember(&pending, SIGPIPE) == 1 ? 3 : 0);
  }
  ::close(ends[0]);
  ::close(ends[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConsoleTest, WriteToAPipeNobodyReadsFailsWithoutEndingTheProgram) {
  // The default disposition, as a console program starts with it.
  ::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(0, StatusOfWriteToAClosedPipe([] { platform::ConsoleWrite("Installed x Return Value :0\n"); }));
  EXPECT_EQ(0, StatusOfWriteToAClosedPipe([] { platform::ConsoleWriteTo(stderr, "Install cannot continue\n"); }));
}

TEST(ConsoleTest, SignalMaskIsAsBefore) {
  sigset_t before, after;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &before);
  platform::ConsoleWriteTo(stderr, "");
  ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_EQ(sigismember(&before, SIGPIPE), sigismember(&after, SIGPIPE));
}

}  // namespace
