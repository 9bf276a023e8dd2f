#include "engine/CInstallHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/tests/InstallHandlerFixture.h"
#include "platform/Clock.h"
#include "platform/NamedEvent.h"
#include "platform/ThisProcess.h"

namespace {

TEST(CompareVersionsTest, ReadsEachPairOfComponentsAsOneDecimal) {
  CInstallHandler handler;
  const struct {
    const char* expected;
    const char* installed;
    int result;
  } cases[] = {
      {nullptr, nullptr, 0},
      {"9.1", "9.1", 0},
      // Equal decimals, other components: the numbers decide, so a failed
      // upgrade from 9.1 to 9.10 is never taken for the version expected.
      {"9.1", "9.10", 2},
      {"9.10", "9.1", 1},
      {"9.1.5", "9.10.2", 2},
      {"9.1.0.2", "9.1.0.20", 2},
      {"9.10", "9.100", 2},
      {"09.1", "9.1", 0},
      {"9.", "9.0", 0},
      {"9.00", "9", 0},
      {"1.18446744073709551616", "1.18446744073709551615", 1},
      {"18446744073709551617", "18446744073709551616.0", 1},
      {"10.0", "9.99", 1},
      {"9.1", "9.1.0.5", 2},
      {"9.1.0.5", "9.1", 1},
      {"9.1.2", "9.1.10", 2},
      {"9.2", "9.10", 1},
      {"9.1.032", "9.1.32", 0},
      {"9", "9.0", 0},
      {"9.1.0", "9.1", 0},
      {nullptr, "1.0", 2},
      {"1.0", nullptr, 1},
      {nullptr, "", 0},
      {"abc", "0", 0},
      {"abc", "0.1", 2},
      {"2.0.1.5.7", "2.0.1.5.6", 1},
      {"2.0.1.5.7", "2.0.1.5.8", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, handler.compareVersions(c.expected, c.installed))
        << (c.expected ? c.expected : "(null)") << " vs " << (c.installed ? c.installed : "(null)");
}

// A version text of many components is compared pair by pair to its end.
TEST(CompareVersionsTest, ComparesALongVersionToItsLastComponent) {
  CInstallHandler handler;
  std::string zeros = "1.0";
  for (int i = 0; i < 5000; ++i) zeros += ".0";
  EXPECT_EQ(0, handler.compareVersions(zeros.c_str(), "1.0"));
  EXPECT_EQ(1, handler.compareVersions((zeros + ".1").c_str(), "1.0"));
  EXPECT_EQ(2, handler.compareVersions("1.0", (zeros + ".0.1").c_str()));
  EXPECT_EQ(2, handler.compareVersions((zeros + ".1").c_str(), (zeros + ".2").c_str()));
}

TEST(CommandPartsTest, SplitsTheProgramPathFromItsArguments) {
  CInstallHandler handler;
  const struct {
    const char* command;
    const char* path;
    const char* arguments;
  } cases[] = {
      {"\"C:\\tools\\x.exe\" /q", "C:\\tools\\x.exe", " /q"},
      {"x.exe", "x.exe", ""},
      {"x.exe /dir \"C:\\a b\"", "x.exe", " /dir \"C:\\a b"},
      {" \t setup\\setup.exe /q \t", "setup\\setup.exe", " /q"},
      {"\"setup\\my setup.exe\" /q", "setup\\my setup.exe", " /q"},
      {"\"unterminated path", "unterminated path", ""},
      {"\"\"", "", ""},
      {"", "", ""},
      {"x\t/q", "x\t/q", ""},
      // Arguments that repeat the program path are kept whole.
      {"Msiexec /qn /i \"/srv/Msiexec-kit/products/x.msi\"", "Msiexec", " /qn /i \"/srv/Msiexec-kit/products/x.msi"},
      {"\"setup.exe\" /log setup.exe.log", "setup.exe", " /log setup.exe.log"},
  };
  for (const auto& c : cases) {
    CountedString path, arguments;
    EXPECT_EQ(0, handler.getExecutablePath(c.command, path));
    EXPECT_EQ(0, handler.getArguments(c.command, arguments));
    EXPECT_STREQ(c.path, path.CStr()) << c.command;
    EXPECT_STREQ(c.arguments, arguments.CStr()) << c.command;
  }
}

// Event names are system-wide: each test makes its own.
std::string UniqueEventName(const std::string& what) {
  return "qm-install-" + what + "-" + std::to_string(platform::ProcessId());
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(InstallHandlerTest, LaunchRunsInTheProgramsFolderAndWaitsForIt) {
  PutInstallerOnMedium("setup/setup");
  std::string record = scratch / "record.txt";
  std::string line = Quoted(scratch / "media/setup/setup") + " --sleep 200 --record " + Quoted(record) + " /q";
  EXPECT_EQ(1, handler.launchProcess(line.c_str(), ""));
  // The record is written last, so its presence shows the wait lasted to the end.
  EXPECT_EQ("cwd=" + platform::FullPath(scratch / "media/setup") + "\narg=--sleep\narg=200\narg=--record\narg=" +
                record + "\narg=/q\n",
            testsupport::ReadFile(record));
  EXPECT_TRUE(LogHas("launchProcess() - installer exit code 0"));
}

// The launch starts the program path of its command line: the text between the
// double quotes, or up to the first blank when there are none; a path longer
// than 259 characters is refused and nothing starts.
TEST_F(InstallHandlerTest, LaunchStartsTheProgramPathOfAtMost259Characters) {
  const std::string media = scratch / "media";
  ASSERT_EQ(std::string::npos, media.find(' '));
  // A folder just long enough that programs of 259 and 260 characters fit in it.
  const std::string folder = media + "/" + std::string(259 - media.size() - 1 - 9, 'd');
  ASSERT_LE(folder.size() - media.size(), 256u) << "the scratch folder's path is too short";
  platform::CreateDirectories(folder);
  const std::string longest = folder + "/" + std::string(8, 'p');
  const std::string tooLong = folder + "/" + std::string(9, 'p');
  ASSERT_EQ(259u, longest.size());
  ASSERT_EQ(260u, tooLong.size());
  for (const std::string& program : {longest, tooLong})
    std::filesystem::create_symlink(BinProgram("test-installer"), program);
  const std::string record = scratch / "record.txt";
  const std::string started = "cwd=" + platform::FullPath(folder) + "\narg=--record\narg=" + record + "\narg=/q\n";
  const struct {
    std::string line;
    int result;
  } cases[] = {
      {Quoted(longest) + " --record " + Quoted(record) + " /q", 1},
      {longest + " --record " + record + " /q", 1},
      {Quoted(tooLong) + " --record " + Quoted(record) + " /q", -1},
      {tooLong + " --record " + record + " /q", -1},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(record);
    EXPECT_EQ(c.result, handler.launchProcess(c.line.c_str(), "")) << c.line;
    EXPECT_EQ(c.result == 1 ? started : "", testsupport::ReadFile(record)) << c.line;
  }
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::launchProcess() - program path longer than 259 characters: " + tooLong));
}

TEST_F(InstallHandlerTest, LaunchOfAMissingProgramFails) {
  std::string line = Quoted(scratch / "media/no-such-setup") + " /q";
  EXPECT_EQ(-1, handler.launchProcess(line.c_str(), ""));
  EXPECT_EQ(-1, handler.launchProcess(line.c_str(), UniqueEventName("missing").c_str()));
  EXPECT_TRUE(LogHas("launchProcess() - cannot start: "));
}

TEST_F(InstallHandlerTest, EventSetByARunningInstallerEndsTheWait) {
  PutInstallerOnMedium("setup");
  std::string name = UniqueEventName("set");
  std::string release = scratch / "release";
  std::string done = scratch / "done";
  std::string line = Quoted(scratch / "media/setup") + " --signal " + name + " --wait-for " + Quoted(release) +
                     " 60000 --record " + Quoted(done);
  EXPECT_EQ(1, handler.launchProcess(line.c_str(), name.c_str()));
  EXPECT_FALSE(platform::PathExists(done)) << "the engine went on while the installer still runs";
  testsupport::WriteFile(release, "");
  for (int i = 0; i < 1000 && !platform::PathExists(done); ++i) platform::SleepMilliseconds(10);
  EXPECT_TRUE(platform::PathExists(done));
  EXPECT_EQ(nullptr, platform::NamedEvent::Open(name, nullptr)) << "the engine's event is gone with the wait";
}

TEST_F(InstallHandlerTest, InstallerThatDiesWithoutSettingTheEventEndsTheWait) {
  PutInstallerOnMedium("setup");
  std::string name = UniqueEventName("dies");
  std::string line = Quoted(scratch / "media/setup") + " --sleep 100 --exit 1603";
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(1, handler.launchProcess(line.c_str(), name.c_str()));
  EXPECT_LT(SecondsSince(start), 30.0);
  EXPECT_TRUE(LogHas("launchProcess() - installer exit code 1603"));
}

// A launcher hands the install to a process of its own and ends at once. The
// event is set by that process when the work is done, so the wait lasts past
// the launcher's end; when the work ends without setting it, the wait ends too.
TEST_F(InstallHandlerTest, EventOfALauncherIsWaitedForWhileTheWorkItStartedRuns) {
  const std::string name = UniqueEventName("launcher");
  const std::string work = scratch / "work.txt";
  const std::string release = scratch / "release";
  const std::string done = scratch / "done";
  const std::string unset = "launchProcess() - the installer and the processes it started ended without setting "
                            "the event: " + name;
  const struct {
    std::string afterWork;  // what the background process does once its work is recorded
    bool eventSet;
  } cases[] = {
      {" --signal " + name + " --wait-for " + Quoted(release) + " 60000 --record " + Quoted(done), true},
      {" --record " + Quoted(done), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afterWork);
    std::filesystem::remove(work);
    std::filesystem::remove(done);
    std::filesystem::remove(release);
    const std::string launcher = scratch / "media/launcher";
    testsupport::WriteFile(launcher, "#!/bin/sh\n" + Quoted(BinProgram("test-installer")) + " --sleep 300 --record " +
                                         Quoted(work) + c.afterWork + " &\nexit 0\n");
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    EXPECT_EQ(1, handler.launchProcess(Quoted(launcher).c_str(), name.c_str()));
    EXPECT_TRUE(platform::PathExists(work)) << "the engine went on when the launcher ended";
    EXPECT_TRUE(LogHas("launchProcess() - installer exit code 0"));
    EXPECT_EQ(!c.eventSet, LogHas(unset));
    testsupport::WriteFile(release, "");
    for (int i = 0; i < 1000 && !platform::PathExists(done); ++i) platform::SleepMilliseconds(10);
    EXPECT_TRUE(platform::PathExists(done));
  }
}

// An installer that the system could not load (a shared library it needs is
// missing: the loader's 127) is told apart from one that failed by itself;
// the loader's own line reaches only the console.
TEST_F(InstallHandlerTest, AnInstallerTheSystemCouldNotLoadIsToldApart) {
  PutInstallerOnMedium("setup");
  const std::string note = "launchProcess() - exit code 127: the system could not load the program or a shared "
                           "library it needs";
  for (const int code : {1603, 127}) {  // the log keeps the lines of the earlier case
    SCOPED_TRACE(code);
    const std::string line = Quoted(scratch / "media/setup") + " --exit " + std::to_string(code);
    EXPECT_EQ(1, handler.launchProcess(line.c_str(), ""));
    EXPECT_TRUE(LogHas("launchProcess() - installer exit code " + std::to_string(code)));
    EXPECT_EQ(code == 127, LogHas(note));
  }
}

// An engine ended while its installer ran leaves the event behind, set by
// that installer: the next launch waits for its own installer all the same.
TEST_F(InstallHandlerTest, EventLeftSetByAnEarlierRunDoesNotEndTheWait) {
  PutInstallerOnMedium("setup");
  std::string name = UniqueEventName("stale");
  auto earlier = platform::NamedEvent::Create(name, nullptr);
  ASSERT_NE(nullptr, earlier);
  ASSERT_TRUE(earlier->Signal());
  std::string record = scratch / "record.txt";
  std::string line = Quoted(scratch / "media/setup") + " --sleep 200 --record " + Quoted(record);
  EXPECT_EQ(1, handler.launchProcess(line.c_str(), name.c_str()));
  EXPECT_TRUE(platform::PathExists(record)) << "the engine went on while the installer still ran";
  EXPECT_TRUE(LogHas("event was set before the installer started, cleared: " + name));
}

TEST_F(InstallHandlerTest, InvalidEventNameIsNotUsedAndTheProcessIsWaitedFor) {
  PutInstallerOnMedium("setup");
  std::string record = scratch / "record.txt";
  std::string line = Quoted(scratch / "media/setup") + " --sleep 100 --record " + Quoted(record);
  EXPECT_EQ(1, handler.launchProcess(line.c_str(), "../bad name"));
  EXPECT_TRUE(platform::PathExists(record));
  EXPECT_TRUE(LogHas("event not usable, waiting for the process: invalid event name \"../bad name\""));
}

TEST_F(InstallHandlerTest, ExecuteQuotesTheMediaPathAndKeepsTheArguments) {
  PutInstallerOnMedium("my setup/setup");
  std::string record = scratch / "record.txt";
  std::string command = "  \"my setup\\setup\" --record " + record + " /q ";
  int result = handler.executeInstall(MediaDirectory().c_str(), command.c_str(), "{11111111-2222-3333-4444-555555555555}",
                                      "1.0", "", "", "");
  EXPECT_EQ(3, result) << "nothing registered the product";
  EXPECT_EQ("cwd=" + platform::FullPath(scratch / "media/my setup") + "\narg=--record\narg=" + record + "\narg=/q\n",
            testsupport::ReadFile(record));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() - Execute path with commandline args \"" +
                     MediaDirectory() + "my setup\\setup\" --record " + record + " /q"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() Return code - 1"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() - Install done"));
  EXPECT_FALSE(LogHas("Invalid Path"));
}

TEST_F(InstallHandlerTest, ExecuteFallsBackToAnAbsoluteProgramPath) {
  std::string record = scratch / "record.txt";
  std::string program = BinProgram("test-installer");
  std::string command = Quoted(program) + " --record " + record;
  EXPECT_EQ(3, handler.executeInstall(MediaDirectory().c_str(), command.c_str(), "", "1.0", "", "", ""));
  EXPECT_TRUE(platform::PathExists(record));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() - Invalid Path " + MediaDirectory() + program + "\"" +
                     program + "\""));
}

// A medium in a folder whose name holds a double quote: no command line can
// carry that program path, and cut at the quote it would start another program.
TEST_F(InstallHandlerTest, ExecuteRefusesAProgramPathWithADoubleQuote) {
  const std::string folder = scratch / "my\"media";
  platform::CreateDirectories(folder + "/setup");
  std::filesystem::create_symlink(BinProgram("test-installer"), folder + "/setup/setup");
  // What the command line would start when cut at the quote.
  std::filesystem::create_symlink(BinProgram("test-installer"), scratch / "my");
  const std::string record = scratch / "record.txt";
  EXPECT_EQ(-1, handler.executeInstall((folder + "/").c_str(), ("setup\\setup --record " + record).c_str(), "", "1.0",
                                       "", "", ""));
  EXPECT_FALSE(platform::PathExists(record)) << testsupport::ReadFile(record);
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() - program path holds a double quote, not started: " +
                     folder + "/setup\\setup"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() Return code - -1"));
  EXPECT_FALSE(LogHas("Install done"));
}

TEST_F(InstallHandlerTest, ExecuteOfAMissingInstallerFails) {
  EXPECT_EQ(-1, handler.executeInstall(MediaDirectory().c_str(), "setup\\missing /q", "", "1.0", "", "", ""));
  EXPECT_TRUE(LogHas("Invalid Path"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::executeInstall() Return code - -1"));
  EXPECT_FALSE(LogHas("Install done"));
}

}  // namespace
