// The engine's channel directory: made anew under the test's own TEMP and
// published in the test's own machine-state root and environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/LogFile.h"
#include "engine/DrovanquistCore.h"
#include "platform/Environment.h"
#include "platform/FileLock.h"
#include "platform/Registry.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

class ChannelDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch / "temp");
    fs::create_directories(scratch / "machine");
    fs::create_directories(scratch / "logbase");
    env.Set("TEMP", scratch / "temp");
    env.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    env.Set(DrovanquistCore::kLogBaseVariable, scratch / "logbase");
    env.Set(DrovanquistCore::kChannelPathVariable, "untouched");
    globalLog.Open((scratch / "global.log").c_str(), 0, false);
  }
  void TearDown() override { globalLog.Open((scratch / "closed/global.log").c_str(), 0, false); }

  DrovanquistCore& core() { return DrovanquistCore::getInstance(); }
  std::string channel() const { return scratch / "temp/vexla/dv/channel"; }
  std::string messages() const { return channel() + "/msg"; }
  std::string log() const { return ReadFile(scratch / "global.log"); }

  std::string registryValue() {
    platform::RegistryKey key;
    std::string value;
    if (key.Open(platform::RegistryHive::LocalMachine, DrovanquistCore::kChannelKey) != 0) return "(no key)";
    if (key.GetString(DrovanquistCore::kChannelValue, &value) != 0) return "(no value)";
    return value;
  }

  ScratchFolder scratch;
  testsupport::ScopedEnvironment env;
};

TEST_F(ChannelDirectoryTest, FreshTempGetsEveryLevelAndIsPublishedThreeWays) {
  ASSERT_EQ(1, core().setupTempPath());
  EXPECT_TRUE(fs::is_directory(messages()));
  EXPECT_EQ(messages(), core().getChannelDirectory().CStr());
  EXPECT_EQ(messages(), platform::GetEnvOr(DrovanquistCore::kChannelPathVariable));
  EXPECT_EQ(messages(), registryValue());
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore::setupTempPath() - Temp directory: " + (scratch / "temp")));
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore::setupTempPath() - Failed to find path : " + channel()));
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore::setupTempPath() - " + messages() + "\r\n"));
}

TEST_F(ChannelDirectoryTest, StaleMessagesAreGoneAndTheLevelsAboveStay) {
  fs::create_directories(messages() + "/todelete");
  WriteFile(messages() + "/2026,1,Core,0,DrovanquistGUI", "<old/>");
  WriteFile(messages() + "/todelete/archived", "<old/>");
  WriteFile(channel() + "/beside.txt", "stays");
  ASSERT_EQ(1, core().setupTempPath());
  EXPECT_TRUE(fs::is_directory(messages()));
  EXPECT_TRUE(fs::is_empty(messages()));
  EXPECT_EQ("stays", ReadFile(channel() + "/beside.txt"));
  EXPECT_EQ(messages(), platform::GetEnvOr(DrovanquistCore::kChannelPathVariable));
}

TEST_F(ChannelDirectoryTest, MessageFolderThatIsALinkIsReplacedAndItsTargetKept) {
  fs::create_directories(channel());
  fs::create_directories(scratch / "elsewhere");
  WriteFile(scratch / "elsewhere/precious", "kept");
  fs::create_directory_symlink(scratch / "elsewhere", messages());
  ASSERT_EQ(1, core().setupTempPath());
  EXPECT_FALSE(fs::is_symlink(messages()));
  EXPECT_TRUE(fs::is_directory(messages()));
  EXPECT_TRUE(fs::is_empty(messages()));
  EXPECT_EQ("kept", ReadFile(scratch / "elsewhere/precious"));
}

// A level that cannot be made stops with its own code; nothing is published.
TEST_F(ChannelDirectoryTest, LevelThatCannotBeMadeGivesItsCode) {
  struct LevelCase {
    const char* blockedBy;  // a file where the folder should be
    int result;
  };
  const LevelCase cases[] = {
      {"vexla", DrovanquistCore::kTempLevel1Failed},
      {"vexla/dv", DrovanquistCore::kTempLevel2Failed},
      {"vexla/dv/channel", DrovanquistCore::kTempLevel3Failed},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.blockedBy);
    fs::remove_all(scratch / "temp");
    const std::string blocked = scratch / ("temp/" + std::string(c.blockedBy));
    fs::create_directories(fs::path(blocked).parent_path());
    WriteFile(blocked, "not a folder");
    platform::SetEnv(DrovanquistCore::kChannelPathVariable, "untouched");
    EXPECT_EQ(c.result, core().setupTempPath());
    EXPECT_EQ("untouched", platform::GetEnvOr(DrovanquistCore::kChannelPathVariable));
    EXPECT_NE(std::string::npos, log().find("DrovanquistCore::setupTempPath() - Failed to create path : " + blocked));
  }
}

// TEMP may be shared by every user: a level of the channel path that another
// user could have made or may write into is refused, so that nobody else can
// place messages for this run. TEMP itself is not examined.
TEST_F(ChannelDirectoryTest, LevelThatOthersCouldFillIsRefused) {
  struct LevelCase {
    const char* level;
    int result;
  };
  const LevelCase cases[] = {
      {"vexla", DrovanquistCore::kTempLevel1Failed},
      {"vexla/dv", DrovanquistCore::kTempLevel2Failed},
      {"vexla/dv/channel", DrovanquistCore::kTempLevel3Failed},
  };
  fs::permissions(scratch / "temp", fs::perms::all | fs::perms::sticky_bit);
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.level);
    fs::remove_all(scratch / "temp/vexla");
    const std::string level = scratch / ("temp/" + std::string(c.level));
    fs::create_directories(level);
    fs::permissions(level, fs::perms::all);
    platform::SetEnv(DrovanquistCore::kChannelPathVariable, "untouched");
    EXPECT_EQ(c.result, core().setupTempPath());
    EXPECT_EQ("untouched", platform::GetEnvOr(DrovanquistCore::kChannelPathVariable));
    EXPECT_NE(std::string::npos,
              log().find("DrovanquistCore::setupTempPath() - Refused path : " + level + " (may be written by other users)"));
    EXPECT_FALSE(fs::exists(level + "/msg") || fs::exists(level + "/dv"));
  }
  // A link in place of a level is refused, whatever it points at.
  fs::remove_all(scratch / "temp/vexla");
  fs::create_directories(scratch / "mine/dv/channel");
  fs::create_directory_symlink(scratch / "mine", scratch / "temp/vexla");
  EXPECT_EQ(DrovanquistCore::kTempLevel1Failed, core().setupTempPath());
  EXPECT_NE(std::string::npos, log().find("Refused path : " + (scratch / "temp/vexla") + " (is a link)"));
}

TEST_F(ChannelDirectoryTest, LevelOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "only the superuser can give a folder away";
  fs::create_directories(scratch / "temp/vexla/dv");
  ASSERT_EQ(0, ::chown((scratch / "temp/vexla/dv").c_str(), 4242, 4242));
  EXPECT_EQ(DrovanquistCore::kTempLevel2Failed, core().setupTempPath());
  EXPECT_NE(std::string::npos, log().find("belongs to another user (4242)"));
}

TEST_F(ChannelDirectoryTest, LevelsAndTheMessageFolderAreMadeForThisUserOnly) {
  ASSERT_EQ(1, core().setupTempPath());
  for (const std::string& folder : {scratch / "temp/vexla", scratch / "temp/vexla/dv", channel(), messages()}) {
    struct stat st;
    ASSERT_EQ(0, ::stat(folder.c_str(), &st)) << folder;
    EXPECT_EQ(0700u, st.st_mode & 0777u) << folder;
  }
}

// A registry that refuses the value is logged with the system's error text;
// the channel directory is still made and handed on through CHANNEL_PATH.
TEST_F(ChannelDirectoryTest, RegistryRefusalIsLoggedAndIgnored) {
  WriteFile(scratch / "machine/registry", "a file where the registry's folder belongs");
  ASSERT_EQ(1, core().setupTempPath());
  EXPECT_EQ(messages(), platform::GetEnvOr(DrovanquistCore::kChannelPathVariable));
  EXPECT_TRUE(fs::is_directory(messages()));
  const std::string text = log();
  const std::size_t at = text.find("DrovanquistCore::addTempPathToRegistry(): Error - ");
  ASSERT_NE(std::string::npos, at) << text;
  // The code in decimal, ":" and a message text.
  const std::string detail = text.substr(at + 50, text.find("\r\n", at) - at - 50);
  EXPECT_NE(std::string::npos, detail.find(':')) << detail;
  EXPECT_GT(detail.size(), detail.find(':') + 1) << detail;
}

TEST_F(ChannelDirectoryTest, RemoveDirectoryResults) {
  fs::create_directories(scratch / "tree/a");
  WriteFile(scratch / "tree/a/f", "x");
  EXPECT_EQ(0, core().removeDirectory((scratch / "tree").c_str()));
  EXPECT_FALSE(fs::exists(scratch / "tree"));
  EXPECT_EQ(0, core().removeDirectory((scratch / "tree").c_str()));  // nothing left to delete
  EXPECT_EQ(-1, core().removeDirectory(""));
}

// Another run holds the channel: its message folder, the published channel
// path and the saved state stay as they are, and the run is refused; once
// that run has let go, the channel is made as usual and kept locked.
TEST_F(ChannelDirectoryTest, ChannelHeldByAnotherRunIsLeftAsItIs) {
  fs::create_directories(messages());
  WriteFile(messages() + "/2026,1,Core,0,DrovanquistGUI", "<pending/>");
  const std::string lockFile = channel() + "/" + DrovanquistCore::kRunLockFileName;
  auto otherRun = std::make_unique<platform::FileLock>(lockFile, platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(otherRun->IsLocked());

  EXPECT_EQ(DrovanquistCore::kSetupAlreadyRunning, core().setupTempPath());
  EXPECT_EQ("<pending/>", ReadFile(messages() + "/2026,1,Core,0,DrovanquistGUI"));
  EXPECT_EQ("untouched", platform::GetEnvOr(DrovanquistCore::kChannelPathVariable));
  EXPECT_EQ("(no key)", registryValue());
  EXPECT_NE(std::string::npos, log().find("DrovanquistCore::setupTempPath() - Another setup is already running (" +
                                          lockFile + " is locked): this one ends and changes nothing"));

  otherRun.reset();
  ASSERT_EQ(1, core().setupTempPath());
  EXPECT_TRUE(fs::is_empty(messages()));
  EXPECT_EQ(messages(), registryValue());
  platform::FileLock next(lockFile, platform::FileLock::Mode::Exclusive, platform::FileLock::Wait::TryOnly);
  EXPECT_TRUE(next.HeldElsewhere());  // the engine keeps its lock
  EXPECT_EQ(1, core().setupTempPath());  // and a second call of its own run is not refused
}

// Engines started at the same moment on a fresh TEMP make its levels at once:
// each either gets the channel or is told that another setup runs, never that
// a level another engine has just made could not be made.
TEST_F(ChannelDirectoryTest, EnginesStartedAtOnceOnAFreshTempMakeTheLevelsTogether) {
  constexpr int kRounds = 20;
  constexpr int kEngines = 4;
  for (int round = 0; round < kRounds; ++round) {
    const std::string temp = scratch / ("temp" + std::to_string(round));
    fs::create_directories(temp);
    env.Set("TEMP", temp);
    int start[2];
    ASSERT_EQ(0, ::pipe(start));
    std::vector<pid_t> engines;
    for (int engine = 0; engine < kEngines; ++engine) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(start[1]);
        char go;
        const bool released = ::read(start[0], &go, 1) == 0;  // all start when the pipe closes
        const int result = core().setupTempPath();
        ::_exit(released && (result == 1 || result == DrovanquistCore::kSetupAlreadyRunning) ? 0 : 1);
      }
      engines.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t pid : engines) {
      int status = 0;
      ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
  }
  EXPECT_EQ(std::string::npos, log().find("Failed to create path")) << log();
}

TEST_F(ChannelDirectoryTest, LockFileThatCannotBeLockedIsTheThirdLevelsFailure) {
  fs::create_directories(channel() + "/" + DrovanquistCore::kRunLockFileName);  // a folder where the file belongs
  EXPECT_EQ(DrovanquistCore::kTempLevel3Failed, core().setupTempPath());
  EXPECT_FALSE(fs::exists(messages()));
  EXPECT_NE(std::string::npos, log().find("DrovanquistCore::setupTempPath() - Failed to lock path : " + channel() + "/" +
                                          DrovanquistCore::kRunLockFileName));
}

TEST(LogBaseFolderTest, NamedByTheVariableElseUnderTheMachineRoot) {
  ScratchFolder scratch;
  testsupport::ScopedEnvironment env;
  env.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
  env.Set(DrovanquistCore::kLogBaseVariable, scratch / "named");
  EXPECT_EQ(scratch / "named", DrovanquistCore::logBaseFolder().CStr());
  env.Set(DrovanquistCore::kLogBaseVariable, "");
  EXPECT_EQ(scratch / "machine/engine", DrovanquistCore::logBaseFolder().CStr());
  EXPECT_TRUE(fs::is_directory(scratch / "machine/engine"));
  env.Unset(DrovanquistCore::kLogBaseVariable);
  WriteFile(scratch / "blocked", "file");
  env.Set("QUENMARK_MACHINE_ROOT", scratch / "blocked/machine");
  EXPECT_EQ(std::string("."), DrovanquistCore::logBaseFolder().CStr());
}

}  // namespace
