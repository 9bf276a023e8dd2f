/*
 * Tests that WriteFileAtomically replaces a file's whole content and leaves no temporary file
 * behind, even when it fails, and how FileLock behaves. A failure reports why in the error string.
 * For the exclusive lock, a forked child tries to take the parent's lock and reports through a
 * pipe once it has it. Shared locks from two holders coexist, and a lock in a missing folder names
 * its path in the error.
 */
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/tests/ScratchFolderFixture.h"

namespace {

class ScratchFolderTest : public ScratchFolderFixture {
 protected:
  // Counts every entry, files and folders alike, so a leftover temporary file beside the target
  // raises the count above one.
  std::size_t EntryCount() const {
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(Folder()); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
  }
};

using AtomicFileTest = ScratchFolderTest;

TEST_F(AtomicFileTest, ReplacesTheWholeContent) {
  const std::string path = Path("state.txt");
  // The length 13 keeps the NUL byte after "first"; the bare literal would end there.
  ASSERT_TRUE(platform::WriteFileAtomically(path, std::string("first\0version", 13)));
  EXPECT_EQ(std::string("first\0version", 13), ReadFile(path));
  ASSERT_TRUE(platform::WriteFileAtomically(path, "2"));
  EXPECT_EQ("2", ReadFile(path));
  EXPECT_EQ(1u, EntryCount());  // no temporary file left
}

TEST_F(AtomicFileTest, AFailedReplacementLeavesNothingBehind) {
  const std::string path = Path("taken");
  std::filesystem::create_directory(path);
  std::ofstream(Path("taken/inside")) << "keep";
  std::string error;
  EXPECT_FALSE(platform::WriteFileAtomically(path, "new", &error));  // a folder cannot be replaced by a file
  EXPECT_NE(std::string::npos, error.find("cannot rename")) << error;
  EXPECT_EQ("keep", ReadFile(Path("taken/inside")));
  // The directory "taken" is the only entry, so the temporary file written beside it was removed
  // after the rename failed.
  EXPECT_EQ(1u, EntryCount());

  EXPECT_FALSE(platform::WriteFileAtomically(Path("missing/state.txt"), "x", &error));
  EXPECT_NE(std::string::npos, error.find("cannot create")) << error;
}

using FileLockTest = ScratchFolderTest;

TEST_F(FileLockTest, AnExclusiveLockKeepsAnotherProcessWaiting) {
  const std::string lockPath = Path("state.lock");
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
  // The parent closed its write end, so only the child can make the pipe readable; a 200 ms
  // timeout with no data shows the child has not yet got the lock.
  pollfd waiting{pipeEnds[0], POLLIN, 0};
  EXPECT_EQ(0, ::poll(&waiting, 1, 200));  // still blocked while the lock is held

  lock.reset();
  char got = 0;
  // Blocks until the child writes, which it does only after its lock attempt returns once the
  // parent's lock is released.
  EXPECT_EQ(1, ::read(pipeEnds[0], &got, 1));
  EXPECT_EQ('L', got);
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FileLockTest, SharedLocksCoexistAndAMissingFolderIsReported) {
  platform::FileLock first(Path("s.lock"), platform::FileLock::Mode::Shared);
  platform::FileLock second(Path("s.lock"), platform::FileLock::Mode::Shared);
  EXPECT_TRUE(first.IsLocked());
  EXPECT_TRUE(second.IsLocked());

  platform::FileLock nowhere(Path("missing/x.lock"), platform::FileLock::Mode::Exclusive);
  EXPECT_FALSE(nowhere.IsLocked());
  EXPECT_NE(std::string::npos, nowhere.Error().find("missing/x.lock"));
}

}  // namespace
