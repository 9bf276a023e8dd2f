#include "common/LogFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class LogFileTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder folder;
  std::string path = folder / "test.log";
  LogFile log;
};

TEST_F(LogFileTest, WriteOnANeverOpenedLogFailsAndCreatesNothing) {
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(-1, log.WriteLine("x", false));
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(LogFileTest, EmptyPathClosesAnOpenLog) {
  ASSERT_EQ(1, log.Open(path.c_str(), 0, false));
  EXPECT_TRUE(log.IsOpen());
  EXPECT_EQ(-1, log.Open("", 0, false));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(-1, log.WriteLine("lost", false));
  EXPECT_EQ("", ReadFile(path));
}

TEST_F(LogFileTest, MissingFolderIsNotCreated) {
  std::string inMissing = folder / "missing/test.log";
  EXPECT_EQ(-2, log.Open(inMissing.c_str(), 1000, true));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(-1, log.WriteLine("x", true));
  EXPECT_FALSE(Exists(folder / "missing"));
}

TEST_F(LogFileTest, RotateKeepsThePreviousRunAsPrev) {
  WriteFile(path, "old run\r\n");
  WriteFile(path + ".prev", "older run\r\n");
  ASSERT_EQ(1, log.Open(path.c_str(), 1000, true));
  EXPECT_EQ("old run\r\n", ReadFile(path + ".prev"));
  EXPECT_EQ("", ReadFile(path));
}

// A run cut off after it moved its predecessor's log aside and before it made
// its own leaves ".prev" alone: the next run keeps that last log, the one a
// person looks for after the crash.
TEST_F(LogFileTest, RotateWithoutAFileKeepsTheLastLogAsPrev) {
  WriteFile(path + ".prev", "last run that wrote a log\r\n");
  ASSERT_EQ(1, log.Open(path.c_str(), 1000, true));
  EXPECT_EQ("last run that wrote a log\r\n", ReadFile(path + ".prev"));
  EXPECT_EQ(1, log.WriteLine("this run", false));
  EXPECT_EQ("this run\r\n", ReadFile(path));
}

// A file that cannot be moved aside (here its ".prev" and ".bak" names are
// folders that hold files) keeps its lines and takes the new ones after them,
// at the start of a run and at a rollover alike.
TEST_F(LogFileTest, AFileThatCannotBeMovedAsideKeepsItsLines) {
  const std::string full(1100, 'a');
  struct Case {
    const char* name;
    std::string before;
    int limitKB;
    bool rotate;  // an open with rotation before the line; otherwise a rollover
  };
  const Case cases[] = {{"open with rotation", "old run\r\n", 1000, true}, {"rollover", full, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& dir : {path + ".prev", path + ".bak"}) {
      std::filesystem::create_directories(dir);
      WriteFile(dir + "/keep", "x");
    }
    ASSERT_EQ(1, log.Open(path.c_str(), c.limitKB, true));
    WriteFile(path, c.before);
    if (c.rotate) {
      ASSERT_EQ(1, log.Open(path.c_str(), c.limitKB, true));
    }
    EXPECT_EQ(1, log.WriteLine("next", false));
    EXPECT_EQ(c.before + "next\r\n", ReadFile(path));
    EXPECT_EQ("x", ReadFile(path + ".prev/keep"));
    EXPECT_TRUE(log.IsOpen());
  }
  // Once the names are free again, the next run's start moves the file aside.
  for (const std::string& dir : {path + ".prev", path + ".bak"}) std::filesystem::remove_all(dir);
  ASSERT_EQ(1, log.Open(path.c_str(), 1000, true));
  EXPECT_EQ(full + "next\r\n", ReadFile(path + ".prev"));
  EXPECT_EQ("", ReadFile(path));
}

// A full log that can be moved aside to neither name (a ".bak" and a ".prev"
// that are folders, a folder without write access) takes lines up to twice
// its limit and is then emptied: it never grows without bound.
TEST_F(LogFileTest, AFullLogThatCannotBeMovedAsideStaysWithinTwiceItsLimit) {
  for (const std::string& dir : {path + ".prev", path + ".bak"}) {
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/keep", "x");
  }
  ASSERT_EQ(1, log.Open(path.c_str(), 1, true));
  const std::string line(98, 'x');  // 100 bytes with CR LF
  std::string kept;
  for (int i = 0; i < 21; ++i) {
    ASSERT_EQ(1, log.WriteLine(line.c_str(), false));
    kept += line + "\r\n";
  }
  EXPECT_EQ(kept, ReadFile(path));  // 2100 bytes: past the limit, nothing lost
  EXPECT_EQ(1, log.WriteLine("after", false));
  EXPECT_EQ("after\r\n", ReadFile(path));
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(1, log.WriteLine(line.c_str(), false));
    ASSERT_GE(2u * 1024 + 100, std::filesystem::file_size(path)) << i;
  }
  EXPECT_TRUE(log.IsOpen());
  EXPECT_EQ("x", ReadFile(path + ".bak/keep"));
}

// Every line is a new open: a log made under a umask that takes the owner's
// own bits must still take the lines after the first (and a later run's).
TEST_F(LogFileTest, ALogMadeUnderAnyUmaskKeepsTakingLines) {
  const mode_t umasks[] = {0777, 0277, 0022};
  for (const mode_t umask : umasks) {
    const std::string made = folder / ("made-" + std::to_string(umask) + ".log");
    const mode_t previous = ::umask(umask);
    const int opened = log.Open(made.c_str(), 0, true);
    ::umask(previous);
    ASSERT_EQ(1, opened) << std::oct << umask;
    struct stat st;
    ASSERT_EQ(0, ::stat(made.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0600u) << std::oct << umask;
    EXPECT_EQ(0u, st.st_mode & (0666u & umask & 0066u)) << std::oct << umask;  // others as the umask says
  }
}

// Another program may remove the log between two lines; the next line makes
// it again, and under any umask the lines after that must still reach it.
TEST_F(LogFileTest, ALogRemovedBetweenLinesIsMadeAgainForItsOwner) {
  ASSERT_EQ(1, log.Open(path.c_str(), 0, false));
  std::filesystem::remove(path);
  const mode_t previous = ::umask(0777);
  const int written = log.WriteLine("first", false);
  ::umask(previous);
  EXPECT_EQ(1, written);
  struct stat st;
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0600u) << std::oct << st.st_mode;
  EXPECT_EQ(1, log.WriteLine("second", false));
  EXPECT_EQ("first\r\nsecond\r\n", ReadFile(path));
}

TEST_F(LogFileTest, OpenWithoutRotateAppends) {
  WriteFile(path, "kept\r\n");
  ASSERT_EQ(1, log.Open(path.c_str(), 0, false));
  EXPECT_EQ(1, log.WriteLine("added", false));
  EXPECT_EQ("kept\r\nadded\r\n", ReadFile(path));
  EXPECT_FALSE(Exists(path + ".prev"));
}

TEST_F(LogFileTest, BackslashPathsNameTheSameFile) {
  std::string windowsStyle = folder.Path().string() + "\\test.log";
  ASSERT_EQ(1, log.Open(windowsStyle.c_str(), 0, false));
  EXPECT_EQ(1, log.Write("x", false));
  EXPECT_EQ("x", ReadFile(path));
}

TEST_F(LogFileTest, WriteLineWithAndWithoutStamp) {
  ASSERT_EQ(1, log.Open(path.c_str(), 0, true));
  EXPECT_EQ(1, log.WriteLine("x", false));
  EXPECT_EQ("x\r\n", ReadFile(path));
  EXPECT_EQ(1, log.WriteLine("y", true));
  std::string content = ReadFile(path);
  std::regex stamped("x\r\n[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}: y\r\n");
  EXPECT_TRUE(std::regex_match(content, stamped)) << content;
}

struct RolloverCase {
  const char* name;
  std::size_t sizeBefore;  // bytes in the file before the write
  int limitKB;
  bool rollsOver;
};

// The rollover happens when the file has reached limit * 1024 bytes, not before.
TEST_F(LogFileTest, RolloverAtTheLimit) {
  const RolloverCase cases[] = {
      {"one byte short", 1023, 1, false},
      {"exactly at the limit", 1024, 1, true},
      {"beyond the limit", 1500, 1, true},
      {"no limit", 5000, 0, false},
      {"larger limit", 1024, 2, false},
  };
  for (const RolloverCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path + ".bak");
    ASSERT_EQ(1, log.Open(path.c_str(), c.limitKB, true));
    std::string before(c.sizeBefore, 'a');
    WriteFile(path, before);
    WriteFile(path + ".prev", "previous run");
    WriteFile(path + ".bak", "older backup");
    EXPECT_EQ(1, log.WriteLine("next", false));
    if (c.rollsOver) {
      EXPECT_EQ(before, ReadFile(path + ".bak"));
      EXPECT_FALSE(Exists(path + ".prev"));
      EXPECT_EQ("next\r\n", ReadFile(path));
    } else {
      EXPECT_EQ("older backup", ReadFile(path + ".bak"));
      EXPECT_EQ("previous run", ReadFile(path + ".prev"));
      EXPECT_EQ(before + "next\r\n", ReadFile(path));
    }
    EXPECT_TRUE(log.IsOpen());
  }
}

TEST_F(LogFileTest, WritesRollOverWhileGrowing) {
  ASSERT_EQ(1, log.Open(path.c_str(), 1, true));
  std::string line(98, 'x');  // 100 bytes with CR LF
  for (int i = 0; i < 11; ++i) EXPECT_EQ(1, log.WriteLine(line.c_str(), false));
  EXPECT_EQ(1100u, std::filesystem::file_size(path));
  EXPECT_EQ(1, log.WriteLine(line.c_str(), false));
  EXPECT_EQ(1100u, std::filesystem::file_size(path + ".bak"));
  EXPECT_EQ(100u, std::filesystem::file_size(path));
}

// When the new file after a rollover cannot be made, the write reports the
// failure and the log is closed instead of writing on.
TEST_F(LogFileTest, FailedReopenAfterRolloverClosesTheLog) {
  ASSERT_EQ(1, log.Open(path.c_str(), 1, true));
  // The log's place, its ".bak" and its ".prev" are non-empty folders: the
  // size check sees more than 1 KB, neither rename can happen and the new file
  // cannot be created.
  std::filesystem::remove(path);
  for (const std::string& dir : {path, path + ".bak", path + ".prev"}) {
    std::filesystem::create_directory(dir);
    WriteFile(dir + "/keep", "x");
  }
  EXPECT_EQ(-2, log.WriteLine("after", false));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(-1, log.WriteLine("more", false));
}

TEST_F(LogFileTest, ReopenSwitchesToTheNewPath) {
  std::string second = folder / "second.log";
  ASSERT_EQ(1, log.Open(path.c_str(), 0, true));
  ASSERT_EQ(1, log.Open(second.c_str(), 0, true));
  EXPECT_EQ(1, log.Write("here", false));
  EXPECT_EQ("", ReadFile(path));
  EXPECT_EQ("here", ReadFile(second));
}

// Static objects of any translation unit may use the global log while they
// are built, before main runs.
struct LogsDuringStaticStartUp {
  LogsDuringStaticStartUp() : writeResult(globalLog.WriteLine("static start-up", true)), open(globalLog.IsOpen()) {}
  int writeResult;
  bool open;
};
const LogsDuringStaticStartUp staticStartUp;

TEST(GlobalLogTest, IsUsableDuringStaticStartUp) {
  EXPECT_EQ(-1, staticStartUp.writeResult);  // built, but not opened yet
  EXPECT_FALSE(staticStartUp.open);
}

TEST(GlobalLogTest, IsOneInstance) {
  EXPECT_EQ(&globalLog, &GlobalLogInstance());
  EXPECT_EQ(&globalLog, &globalLog);
}

// Every module writes through LogLine: its pieces make one stamped line in
// the global log, and nothing reaches any file while the log is closed.
TEST(LogLineTest, JoinsItsPiecesIntoOneStampedLineOfTheGlobalLog) {
  testsupport::ScratchFolder folder;
  const std::string path = folder / "global.log";
  ASSERT_EQ(1, globalLog.Open(path.c_str(), 0, false));
  const CountedString counted("counted");
  const char* none = nullptr;
  LogLine("\r\ntext ", counted, " ", 42, " ", -1, none, ".");
  globalLog.Open("", 0, false);  // closed again
  LogLine("lost");
  EXPECT_TRUE(std::regex_match(ReadFile(path),
                               std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: \r\ntext counted 42 -1.\r\n")))
      << ReadFile(path);
}

// The working-directory helpers that the wizard calls on the global log.
class WorkingDirectoryTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::current_path(start); }
  std::filesystem::path start = std::filesystem::current_path();
  testsupport::ScratchFolder folder;
  LogFile log;
};

TEST_F(WorkingDirectoryTest, ChDirThenGetCwdGivesTheAbsoluteFolderAndLeavesTheLogClosed) {
  const std::string target = std::filesystem::canonical(folder.Path()).string();
  EXPECT_EQ(0, log.ChDir(target.c_str()));
  CountedString cwd = "stale";
  EXPECT_EQ(0, log.GetCwd(cwd));
  EXPECT_STREQ(target.c_str(), cwd.CStr());
  EXPECT_FALSE(log.IsOpen());
}

TEST_F(WorkingDirectoryTest, ChDirToAMissingFolderFailsAndKeepsTheDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_EQ(-1, log.ChDir((folder / "missing").c_str()));
  EXPECT_EQ(-1, log.ChDir(""));
  EXPECT_EQ(before, std::filesystem::current_path());
}

TEST_F(WorkingDirectoryTest, GetCwdOfARemovedDirectoryIsMinus999) {
  const std::string doomed = folder / "doomed";
  std::filesystem::create_directory(doomed);
  ASSERT_EQ(0, log.ChDir(doomed.c_str()));
  std::filesystem::remove(doomed);
  CountedString cwd = "stale";
  EXPECT_EQ(-999, log.GetCwd(cwd));
  EXPECT_EQ(0, cwd.length);
}

}  // namespace
