#include "platform/Process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::string kInstaller = std::string(QUENMARK_BIN_DIR) + "/test-installer";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Waits up to 30 s for a process that the test no longer holds to write its
// record; true once the record is there.
bool AwaitRecord(const std::string& record) {
  for (int i = 0; i < 3000 && !platform::PathExists(record); ++i) platform::SleepMilliseconds(10);
  return platform::PathExists(record);
}

class ProcessTest : public ::testing::Test {
 protected:
  // Starts the command line, waits for it and returns its exit code.
  int RunToEnd(const std::string& commandLine, const std::string& folder = std::string()) {
    platform::Process process;
    std::string error;
    EXPECT_TRUE(process.Start(commandLine, folder, &error)) << error;
    EXPECT_EQ(platform::Process::WaitResult::Ended, process.Wait());
    int code = -12345;
    EXPECT_TRUE(process.ExitCode(&code));
    return code;
  }

  testsupport::ScratchFolder scratch;
};

TEST_F(ProcessTest, PassesArgumentsSplitByWindowsRules) {
  std::string record = scratch / "args.txt";
  std::string line = Quoted(kInstaller) + " --record " + Quoted(record) + " \"a b\" c\\d \"e\\\"f\" \"\"";
  EXPECT_EQ(0, RunToEnd(line));
  EXPECT_EQ("cwd=" + platform::CurrentDirectory() + "\narg=--record\narg=" + record +
                "\narg=a b\narg=c\\d\narg=e\"f\narg=\n",
            testsupport::ReadFile(record));
}

TEST_F(ProcessTest, PassesAnArgumentVectorUnchanged) {
  std::string record = scratch / "vector args.txt";
  platform::Process process;
  std::string error;
  ASSERT_TRUE(process.Start(std::vector<std::string>{kInstaller, "--record", record, "a b", "\"q\"", "c\\d", ""}, "",
                            &error))
      << error;
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.Wait());
  EXPECT_EQ("cwd=" + platform::CurrentDirectory() + "\narg=--record\narg=" + record + "\narg=a b\narg=\"q\"\narg=c\\d\narg=\n",
            testsupport::ReadFile(record));
  platform::Process empty;
  EXPECT_FALSE(empty.Start(std::vector<std::string>{}, "", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ProcessTest, TerminateByIdEndsARunningProcess) {
  platform::Process process;
  ASSERT_TRUE(process.Start(Quoted(kInstaller) + " --sleep 60000", "", nullptr));
  EXPECT_FALSE(process.HasEnded());
  EXPECT_TRUE(platform::TerminateProcessById(process.Id()));
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.Wait());
  int code = 0;
  EXPECT_TRUE(process.ExitCode(&code));
  EXPECT_EQ(128 + 9, code);  // ended by SIGKILL
  EXPECT_FALSE(platform::TerminateProcessById(0));
  EXPECT_FALSE(platform::TerminateProcessById(-1));
}

TEST_F(ProcessTest, RunsInTheWorkingFolderGiven) {
  std::string record = scratch / "cwd.txt";
  platform::CreateDirectory(scratch / "work");
  EXPECT_EQ(0, RunToEnd(Quoted(kInstaller) + " --record " + Quoted(record), scratch / "work"));
  std::string content = testsupport::ReadFile(record);
  EXPECT_EQ("cwd=" + platform::FullPath(scratch / "work") + "\n", content.substr(0, content.find("arg=")));
}

TEST_F(ProcessTest, CarriesWindowsExitCodesWhole) {
  const int codes[] = {0, 1, 3, 255, 256, 1602, 1603, 3010, -1, -29, 2147483647};
  for (int code : codes)
    EXPECT_EQ(code, RunToEnd(Quoted(kInstaller) + " --exit " + std::to_string(code))) << code;
}

TEST_F(ProcessTest, ReportsTheStatusOfProgramsThatDoNotHandTheCodeOver) {
  EXPECT_EQ(99, RunToEnd(Quoted(kInstaller) + " --no-such-option"));
}

TEST_F(ProcessTest, RefusesWhatCannotBeStarted) {
  testsupport::WriteFile(scratch / "not-runnable", "data");
  const std::string lines[] = {
      "",
      "   ",
      Quoted(scratch / "missing-program") + " /q",
      Quoted(scratch / "not-runnable"),
      Quoted(scratch.Path().string()),
      "no-such-program-anywhere-on-this-machine",
  };
  for (const std::string& line : lines) {
    platform::Process process;
    std::string error;
    EXPECT_FALSE(process.Start(line, std::string(), &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
    EXPECT_FALSE(process.IsStarted());
    EXPECT_EQ(platform::Process::WaitResult::NotStarted, process.Wait());
  }
}

// A program named without a folder that is there but may not be run (a medium
// copied without its execute bits) is named in the reason, which otherwise
// says only that no such program was found.
TEST_F(ProcessTest, AProgramThatIsThereButMayNotBeRunIsNamed) {
  const std::filesystem::path planted = scratch / "planted";
  std::filesystem::create_directories(planted);
  testsupport::WriteFile(planted / "plain-tool", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(planted / "plain-tool",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  testsupport::ScopedEnvironment environment;
  environment.Set("PATH", planted.string() + ":" + platform::GetEnvOr("PATH"));
  const struct {
    const char* commandLine;
    std::string error;
  } cases[] = {
      {"plain-tool /qn", "program plain-tool not found; " + (planted / "plain-tool").string() +
                             " is there but this user may not run it"},
      {"no-such-tool-anywhere /qn", "program no-such-tool-anywhere not found"},
  };
  for (const auto& c : cases) {
    platform::Process process;
    std::string error;
    EXPECT_FALSE(process.Start(c.commandLine, std::string(), &error)) << c.commandLine;
    EXPECT_EQ(c.error, error) << c.commandLine;
  }
}

// A script whose "#!" line names an interpreter that is not there fails with
// "No such file or directory" for the script itself, which is there: the
// reason names the interpreter, a carriage return of Windows line ends
// (a script saved on Windows) made visible.
TEST_F(ProcessTest, AScriptWhoseInterpreterIsMissingNamesIt) {
  const struct {
    const char* name;
    const char* content;
    const char* note;  // "" when the start succeeds
  } cases[] = {
      {"no-interpreter", "#!/no/such/shell -e\nexit 0\n",
       "; the interpreter its first line names cannot be found: \"/no/such/shell\""},
      {"windows-lines", "#!/bin/sh\r\nexit 0\r\n",
       "; the interpreter its first line names cannot be found: \"/bin/sh\\r\""},
      {"unix-lines", "#!/bin/sh\nexit 0\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = scratch / c.name;
    testsupport::WriteFile(script, c.content);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::Process process;
    std::string error;
    const bool started = process.Start(Quoted(script), std::string(), &error);
    EXPECT_EQ(std::string(c.note).empty(), started) << error;
    if (started) {
      process.Wait();
      continue;
    }
    EXPECT_EQ("cannot start " + script + ": No such file or directory" + c.note, error);
  }
}

// A Windows program name with ".exe" is the stand-in without the suffix in
// the system folder, whatever the letter case of either.
TEST_F(ProcessTest, FindsWindowsProgramNamesAsStandInsInTheSystemFolder) {
  const std::filesystem::path system = scratch / "system";
  std::filesystem::create_directories(system);
  std::filesystem::copy_file(kInstaller, system / "Stand-In");
  testsupport::WriteFile(system / "plain", "data");  // not runnable
  testsupport::ScopedEnvironment environment;
  environment.Set("QUENMARK_SYSTEM_DIR", system.string());
  const std::string record = scratch / "record.txt";
  const struct {
    std::string commandLine;
    bool starts;
  } cases[] = {
      {"stand-in.exe --exit 1603", true},
      {"STAND-IN.EXE --exit 1603", true},
      {"Stand-In.Exe --exit 1603", true},
      {"stand-in --exit 1603", false},        // no suffix: the usual search only
      {"stand-in.com --exit 1603", false},
      {"plain.exe", false},
      {"missing.exe", false},
      {"stand-*.exe", false},
      {".exe", false},
      {Quoted(system / "stand-in.exe") + " --exit 1603", true},   // joined to the system folder
      {Quoted(system / "STAND-IN.EXE") + " --exit 1603", true},
      {Quoted(scratch / "stand-in.exe") + " --exit 1603", false},  // another folder: never
      {Quoted(system / "missing.exe"), false},
  };
  for (const auto& c : cases) {
    platform::Process process;
    std::string error;
    EXPECT_EQ(c.starts, process.Start(c.commandLine, "", &error)) << c.commandLine << ": " << error;
    if (!c.starts) continue;
    process.Wait();
    int code = 0;
    EXPECT_TRUE(process.ExitCode(&code));
    EXPECT_EQ(1603, code) << c.commandLine;
  }
}

// As on Windows, the system folder comes before PATH: a program of that name
// early in PATH is not started in place of the stand-in.
TEST_F(ProcessTest, TheSystemFolderComesBeforePath) {
  const std::filesystem::path system = scratch / "system";
  const std::filesystem::path planted = scratch / "planted";
  std::filesystem::create_directories(system);
  std::filesystem::create_directories(planted);
  std::filesystem::copy_file(kInstaller, system / "stand-in");
  testsupport::WriteFile(planted / "stand-in.exe", "#!/bin/sh\nexit 7\n");
  std::filesystem::permissions(planted / "stand-in.exe", std::filesystem::perms::owner_all);
  testsupport::ScopedEnvironment environment;
  environment.Set("QUENMARK_SYSTEM_DIR", system.string());
  environment.Set("PATH", planted.string() + ":" + platform::GetEnvOr("PATH"));
  EXPECT_EQ(1603, RunToEnd("stand-in.exe --exit 1603"));
  EXPECT_EQ(1603, RunToEnd("STAND-IN.EXE --exit 1603"));
}

// Our programs ignore SIGXFSZ; a program they start gets the system's default
// (here a write past its file-size limit ends it by the signal, 128 + SIGXFSZ)
// rather than inheriting the ignored signal.
TEST_F(ProcessTest, AStartedProgramGetsTheDefaultFileSizeSignal) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous = {};
  ASSERT_EQ(0, ::sigaction(SIGXFSZ, &ignore, &previous));
  const std::string written = scratch / "written";
  platform::Process process;
  std::string error;
  const bool started = process.Start(
      std::vector<std::string>{"/bin/sh", "-c", "ulimit -f 1; exec head -c 4096 /dev/zero > \"$0\"", written}, "", &error);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  ASSERT_TRUE(started) << error;
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.Wait());
  int code = 0;
  EXPECT_TRUE(process.ExitCode(&code));
  EXPECT_EQ(128 + SIGXFSZ, code);
}

TEST_F(ProcessTest, RefusesAMissingWorkingFolder) {
  platform::Process process;
  std::string error;
  EXPECT_FALSE(process.Start(Quoted(kInstaller), scratch / "no-such-folder", &error));
  EXPECT_NE(std::string::npos, error.find("no-such-folder")) << error;
}

TEST_F(ProcessTest, StopsWaitingWhenTheConditionHoldsFirst) {
  std::string release = scratch / "release";
  platform::Process process;
  ASSERT_TRUE(process.Start(Quoted(kInstaller) + " --wait-for " + Quoted(release) + " 30000", "", nullptr));
  int asked = 0;
  EXPECT_EQ(platform::Process::WaitResult::Condition, process.WaitUntil([&] { return ++asked == 3; }, 5));
  EXPECT_FALSE(process.HasEnded());
  int code = 0;
  EXPECT_FALSE(process.ExitCode(&code));
  testsupport::WriteFile(release, "");
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.Wait());
}

TEST_F(ProcessTest, StopsWaitingWhenTheProcessEndsFirst) {
  platform::Process process;
  ASSERT_TRUE(process.Start(Quoted(kInstaller) + " --exit 1603", "", nullptr));
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.WaitUntil([] { return false; }, 5));
  int code = 0;
  EXPECT_TRUE(process.ExitCode(&code));
  EXPECT_EQ(1603, code);
}

// A launcher hands the work to a process of its own and ends at once: waiting
// for all of them lasts until that work is done, and the launcher's own exit
// code is still reported.
TEST_F(ProcessTest, WaitingForAllLastsUntilTheProcessesItStartedHaveEnded) {
  const std::string release = scratch / "release";
  const std::string record = scratch / "record";
  const std::string launcher = "\"$0\" --wait-for \"$1\" 30000 --record \"$2\" & exec \"$0\" --exit 1603";
  platform::Process process;
  ASSERT_TRUE(process.Start(std::vector<std::string>{"/bin/sh", "-c", launcher, kInstaller, release, record}, "",
                            nullptr));
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.Wait());
  int code = 0;
  EXPECT_TRUE(process.ExitCode(&code));
  EXPECT_EQ(1603, code) << "the full code is read while another process still holds the pipe";
  EXPECT_FALSE(process.HaveAllEnded());
  int asked = 0;
  EXPECT_EQ(platform::Process::WaitResult::Condition, process.WaitUntilAllEnded([&] { return ++asked == 3; }, 5));
  EXPECT_FALSE(platform::PathExists(record));
  testsupport::WriteFile(release, "");
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.WaitUntilAllEnded([] { return false; }, 5));
  EXPECT_TRUE(platform::PathExists(record)) << "the wait ended before the work did";
  EXPECT_TRUE(process.HaveAllEnded());
}

// A process that closes what it inherited (a service that detaches) cannot be
// seen, so it is not waited for: the wait never outlasts what it can see.
TEST_F(ProcessTest, WaitingForAllDoesNotWaitForAProcessThatClosedThePipe) {
  const std::string release = scratch / "release";
  const std::string record = scratch / "record";
  const std::string launcher = "(exec 3>&-; exec \"$0\" --wait-for \"$1\" 30000 --record \"$2\") & exit 0";
  platform::Process process;
  ASSERT_TRUE(process.Start(std::vector<std::string>{"/bin/sh", "-c", launcher, kInstaller, release, record}, "",
                            nullptr));
  EXPECT_EQ(platform::Process::WaitResult::Ended, process.WaitUntilAllEnded([] { return false; }, 5));
  EXPECT_TRUE(process.HaveAllEnded());
  EXPECT_FALSE(platform::PathExists(record)) << "the detached process was waited for";
  testsupport::WriteFile(release, "");  // let it end before the scratch folder goes
  AwaitRecord(record);
}

// The pipe is kept open after the launcher's end, so what a process that
// inherited it writes there must not fill it: a writer blocked on a full pipe
// would never end, and the wait for it would never end either.
TEST_F(ProcessTest, WaitingForAllIsNotHeldByAProcessThatWritesIntoThePipe) {
  const std::string record = scratch / "record";
  const std::string launcher = "(head -c 1000000 /dev/zero >&3; exec \"$0\" --record \"$1\") & exit 0";
  platform::Process process;
  ASSERT_TRUE(process.Start(std::vector<std::string>{"/bin/sh", "-c", launcher, kInstaller, record}, "", nullptr));
  const auto gaveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  EXPECT_EQ(platform::Process::WaitResult::Ended,
            process.WaitUntilAllEnded([&] { return std::chrono::steady_clock::now() > gaveUp; }, 5))
      << "the writer was left blocked on the full pipe";
  EXPECT_TRUE(platform::PathExists(record));
}

TEST_F(ProcessTest, ReleasingARunningProcessLeavesItRunning) {
  std::string release = scratch / "release";
  std::string record = scratch / "record";
  {
    platform::Process process;
    ASSERT_TRUE(process.Start(Quoted(kInstaller) + " --wait-for " + Quoted(release) + " 30000 --record " +
                                  Quoted(record),
                              "", nullptr));
  }
  testsupport::WriteFile(release, "");
  EXPECT_TRUE(AwaitRecord(record));
}

}  // namespace
