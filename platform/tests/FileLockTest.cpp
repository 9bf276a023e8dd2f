#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "tests/support/ScratchFolder.h"

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder scratch;
};

TEST_F(FileLockTest, AnExclusiveLockKeepsAnotherProcessWaiting) {
  const std::string lockPath = scratch / "state.lock";
  int pipeEnds[2];
  ASSERT_EQ(0, ::pipe(pipeEnds));
  auto lock = std::make_unique<platform::FileLock>(lockPath, platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(lock->IsLocked()) << lock->Error();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    platform::FileLock mine(lockPath, platform::FileLock::Mode::Exclusive);
    const char got = mine.IsLocked() ? 'L' : 'F';
    ::_exit(::write(pipeEnds[1], &got, 1) == 1 ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  pollfd waiting{pipeEnds[0], POLLIN, 0};
  EXPECT_EQ(0, ::poll(&waiting, 1, 200));  // still blocked while the lock is held

  lock.reset();
  char got = 0;
  EXPECT_EQ(1, ::read(pipeEnds[0], &got, 1));
  EXPECT_EQ('L', got);
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FileLockTest, SharedLocksCoexistAndAMissingFolderIsReported) {
  platform::FileLock first(scratch / "s.lock", platform::FileLock::Mode::Shared);
  platform::FileLock second(scratch / "s.lock", platform::FileLock::Mode::Shared);
  EXPECT_TRUE(first.IsLocked());
  EXPECT_TRUE(second.IsLocked());

  platform::FileLock nowhere(scratch / "missing/x.lock", platform::FileLock::Mode::Exclusive);
  EXPECT_FALSE(nowhere.IsLocked());
  EXPECT_NE(std::string::npos, nowhere.Error().find("missing/x.lock"));
}

}  // namespace
