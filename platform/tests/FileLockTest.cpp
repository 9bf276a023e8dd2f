#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

// Kills and reaps a forked holder when a test leaves early, so that no child
// outlives a failed assertion (holding ctest's output pipe open for ever).
struct HolderKilledAtEnd {
  pid_t pid;
  ~HolderKilledAtEnd() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

class FileLockTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder scratch;
};

// A lock file made under a umask that takes the owner's own bits can still be
// opened by the next run (the installed-products store's lock among them).
TEST_F(FileLockTest, ALockFileMadeUnderAnyUmaskCanBeOpenedAgain) {
  const struct {
    mode_t umask;
    unsigned expected;
  } cases[] = {{0022, 0644}, {0777, 0600}, {0177, 0600}, {0000, 0644}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string lockPath = scratch / ("made-" + std::to_string(n++) + ".lock");
    const mode_t previous = ::umask(c.umask);
    const bool locked = platform::FileLock(lockPath, platform::FileLock::Mode::Exclusive).IsLocked();
    ::umask(previous);
    EXPECT_TRUE(locked) << std::oct << c.umask;
    struct stat st;
    ASSERT_EQ(0, ::stat(lockPath.c_str(), &st));
    EXPECT_EQ(c.expected, st.st_mode & 07777u) << std::oct << c.umask;
  }
}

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

// The way a program keeps a second copy of itself out: a try that another
// process's lock refuses at once, and that succeeds once that process is
// killed, since the system drops a dead holder's lock.
TEST_F(FileLockTest, TryOnlyIsRefusedWhileHeldAndGrantedOnceTheHolderIsKilled) {
  const std::string lockPath = scratch / "run.lock";
  int pipeEnds[2];
  ASSERT_EQ(0, ::pipe(pipeEnds));
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(pipeEnds[0]);
    platform::FileLock mine(lockPath, platform::FileLock::Mode::Exclusive);
    const char got = mine.IsLocked() ? 'L' : 'F';
    if (::write(pipeEnds[1], &got, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  HolderKilledAtEnd killedAtEnd{holder};
  ::close(pipeEnds[1]);
  char got = 0;
  ASSERT_EQ(1, ::read(pipeEnds[0], &got, 1));
  ::close(pipeEnds[0]);
  ASSERT_EQ('L', got);

  for (auto mode : {platform::FileLock::Mode::Exclusive, platform::FileLock::Mode::Shared}) {
    platform::FileLock second(lockPath, mode, platform::FileLock::Wait::TryOnly);
    EXPECT_FALSE(second.IsLocked());
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_NE(std::string::npos, second.Error().find("run.lock")) << second.Error();
  }

  ::kill(holder, SIGKILL);
  ASSERT_EQ(holder, ::waitpid(holder, nullptr, 0));
  killedAtEnd.pid = -1;
  platform::FileLock next(lockPath, platform::FileLock::Mode::Exclusive, platform::FileLock::Wait::TryOnly);
  EXPECT_TRUE(next.IsLocked()) << next.Error();
  EXPECT_FALSE(next.HeldElsewhere());
  EXPECT_EQ("", next.Error());

  // A lock file that cannot be opened is an error, not another holder.
  platform::FileLock nowhere(scratch / "missing/run.lock", platform::FileLock::Mode::Exclusive,
                             platform::FileLock::Wait::TryOnly);
  EXPECT_FALSE(nowhere.IsLocked());
  EXPECT_FALSE(nowhere.HeldElsewhere());
}

}  // namespace
