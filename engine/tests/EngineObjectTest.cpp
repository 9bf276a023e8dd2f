// The engine object's life as the program shows it: the Logs folder under the
// log base, "Start " at construction and "End " at destruction in "rovovoz.log",
// whatever road the options take.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

const char kStamp[] = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}: ";

class EngineObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"install/WorkArea", "machine", "temp", "cwd"}) fs::create_directories(scratch / folder);
    run.program = std::string(QUENMARK_BIN_DIR) + "/pranzel";
    run.environment["CHANNEL_INSTALLDIR"] = scratch / "install";
    run.environment["QUENMARK_MACHINE_ROOT"] = scratch / "machine";
    run.environment["TEMP"] = scratch / "temp";
    run.workingFolder = scratch / "cwd";
    run.input = "\n";
  }
  std::string globalLogText() const { return ReadFile(scratch / "install/WorkArea/dvcore.log"); }

  ScratchFolder scratch;
  ProgramRun run;
};

TEST_F(EngineObjectTest, EveryRoadWritesStartAndEnd) {
  const std::regex oneRun(std::string("^") + kStamp + "Start " + kStamp + "End \r\n$");
  for (const char* option : {"--help", "--version", "--bogus"}) {
    SCOPED_TRACE(option);
    fs::remove_all(scratch / "base");
    fs::create_directories(scratch / "base");
    run.environment["QUENMARK_LOG_BASE"] = scratch / "base";
    run.arguments = {option};
    run.Run();
    EXPECT_TRUE(std::regex_match(ReadFile(scratch / "base/Logs/rovovoz.log"), oneRun))
        << ReadFile(scratch / "base/Logs/rovovoz.log");
  }
}

TEST_F(EngineObjectTest, LogsFolderDefaultsToTheMachineRoot) {
  run.unsetEnvironment.push_back("QUENMARK_LOG_BASE");
  run.arguments = {"--help"};
  run.Run();
  run.Run();
  const std::regex twoRuns(std::string("^(") + kStamp + "Start " + kStamp + "End \r\n){2}$");
  const std::string log = ReadFile(scratch / "machine/engine/Logs/rovovoz.log");
  EXPECT_TRUE(std::regex_match(log, twoRuns)) << log;
  // The first run made the Logs folder and said so.
  EXPECT_EQ(std::string::npos, globalLogText().find("Failed to find path")) << "second run found it";
}

TEST_F(EngineObjectTest, LogsFolderThatCannotBeMadeLeavesTheEngineRunning) {
  WriteFile(scratch / "base", "a file where the log base should be");
  run.environment["QUENMARK_LOG_BASE"] = scratch / "base";
  run.arguments = {"--help"};
  EXPECT_EQ(0, run.Run().exitStatus);
  const std::string log = globalLogText();
  EXPECT_NE(std::string::npos, log.find("DrovanquistCore::setupTempPath() - Failed to find path : " + (scratch / "base/Logs")));
  EXPECT_NE(std::string::npos,
            log.find("DrovanquistCore::setupTempPath() - Failed to create path : " + (scratch / "base/Logs")));
}

// A "Logs" folder that others may write into (a log base shared by every
// user, where another user made it first) is not used: a link placed there
// must not lead the engine's log lines into another file.
TEST_F(EngineObjectTest, LogsFolderThatOthersMayWriteIsNotUsed) {
  fs::create_directories(scratch / "base/Logs");
  fs::permissions(scratch / "base/Logs", fs::perms::all);
  WriteFile(scratch / "elsewhere.txt", "kept\n");
  fs::create_symlink(scratch / "elsewhere.txt", scratch / "base/Logs/rovovoz.log");
  run.environment["QUENMARK_LOG_BASE"] = scratch / "base";
  run.arguments = {"--help"};
  EXPECT_EQ(0, run.Run().exitStatus);
  EXPECT_EQ("kept\n", ReadFile(scratch / "elsewhere.txt"));
  const std::string log = globalLogText();
  EXPECT_NE(std::string::npos, log.find("DrovanquistCore::setupTempPath() - Refused path : " + (scratch / "base/Logs")))
      << log;
}

}  // namespace
