// The engine's command line, run against the built program. Each run gets a
// folder of its own as CHANNEL_INSTALLDIR (with its WorkArea), machine root and TEMP.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineVersion.h"
#include "platform/FileLock.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SampleMedium.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using testsupport::ProgramResult;
using testsupport::ProgramRun;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

const char kUsage[] =
    "Usage: pranzel.exe [OPTION]\n\n    -h, --help, -?          print this screen\n    -b, --buildversion      print "
    "build version\n    -v, --version           print version information\n    -s, --silent [FILE]     run install "
    "silently, with setings in the optional\n                            configuration file. If file is not "
    "provided,\n                            the default file is SilentInstallConfigFile.xml.\n"
    "\n\n    / versions of the options are acceptable, e.g. /h or /help, \n    as well as uppercased versions, e.g. "
    "/H or /Help.\n\n";
const char kRefusal[] = "\r\nPlease run Setup.exe.  Press Enter to exit.\r\n";
const char kAlreadyUsed[] = "WARNING: --silent option was already used on the command line!\n";
const char kBoth[] = "WARNING: using --silent and --duplicate (--record) options together.\n";
// The unattended run in a folder without a media configuration: it ends at once.
const char kNoUnattended[] = "Failed to read mediaconfig file : ./mediaconfig.xml\n";
const int kNoMediaConfigStatus = 245;  // -11, the media configuration cannot be opened

std::string VersionBlock() {
  return std::string(" dvcore version ") + engineversion::VersionText() + "\nbuilt " + engineversion::BuildTimeStamp() +
         " by " + engineversion::BuilderName() + " on ZR-32\nPart of the Trelliswing\n";
}

std::string BuildVersionBlock(const std::string& installVersion) {
  return "Drovanquist Core\nInstall Version : " + installVersion + " \n(Build : " + engineversion::VersionText() +
         ") \n";
}

// The arguments that the log shows as examined, in order.
std::vector<std::string> CheckedArguments(const std::string& log) {
  const std::string marker = "DrovanquistCore::main() - Checking args: ";
  std::vector<std::string> checked;
  for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at)) {
    at += marker.size();
    std::size_t end = log.find("\r\n", at);
    checked.push_back(log.substr(at, end - at));
  }
  return checked;
}

class EngineRun {
 public:
  EngineRun() {
    std::filesystem::create_directories(installDir() + "/WorkArea");
    std::filesystem::create_directories(folder / "cwd");
    std::filesystem::create_directories(folder / "machine");
    std::filesystem::create_directories(folder / "temp");
    // The engine's end of the channel opens; only the wizard is missing.
    WriteFile(folder / "cwd/dvapp.config", testsupport::PlainConfigFile());
    run.program = std::string(QUENMARK_BIN_DIR) + "/pranzel";
    run.environment["CHANNEL_INSTALLDIR"] = installDir();
    run.environment["QUENMARK_MACHINE_ROOT"] = folder / "machine";
    run.environment["TEMP"] = folder / "temp";
    run.workingFolder = folder / "cwd";
    run.input = "\n";
  }
  std::string installDir() const { return folder / "install"; }
  std::string logPath() const { return installDir() + "/WorkArea/dvcore.log"; }
  std::string log() const { return ReadFile(logPath()); }
  ProgramResult Run(const std::vector<std::string>& arguments) {
    run.arguments = arguments;
    return run.Run();
  }

  ScratchFolder folder;
  ProgramRun run;
};

struct CommandLineCase {
  std::vector<std::string> arguments;
  int exitStatus;
  std::string output;
  std::vector<std::string> checked;  // arguments examined as options
  std::string logDetail;             // a piece the log must hold ("" for none)
};

void RunCases(const std::vector<CommandLineCase>& cases) {
  for (const CommandLineCase& c : cases) {
    std::string name;
    for (const std::string& a : c.arguments) name += "[" + a + "]";
    SCOPED_TRACE("pranzel " + name);
    EngineRun engine;
    ProgramResult result = engine.Run(c.arguments);
    EXPECT_EQ(c.exitStatus, result.exitStatus);
    EXPECT_EQ(c.output, result.output);
    std::string log = engine.log();
    EXPECT_EQ(21u, log.find("Drovanquist Core Log Start\r\n")) << log;  // after the stamp
    EXPECT_NE(std::string::npos, log.find(": \r\n### DrovanquistCore::Main\r\n")) << log;
    EXPECT_EQ(c.checked, CheckedArguments(log));
    if (!c.logDetail.empty()) {
      EXPECT_NE(std::string::npos, log.find(c.logDetail)) << log;
    }
  }
}

// Information options end the run at once.
TEST(CommandLineTest, InformationOptionsEndTheRun) {
  const std::string usage = kUsage;
  RunCases({
      {{"--help"}, 0, usage, {"--help"}, ""},
      {{"/?"}, 0, usage, {"/?"}, ""},
      {{"-?"}, 0, usage, {"-?"}, ""},
      {{"-V"}, 0, VersionBlock(), {"-V"}, ""},
      {{"/version"}, 0, VersionBlock(), {"/version"}, ""},
      {{"--launch", "--version", "--bogus"}, 0, VersionBlock(), {"--launch", "--version"}, ""},
      {{"--launch", "/Buildversion"}, 0, BuildVersionBlock(engineversion::VersionText()), {"--launch", "/Buildversion"}, ""},
  });
}

// Wrong arguments: compared exactly, printed as plain text, later ones not read.
TEST(CommandLineTest, WrongArgumentsEndTheRun) {
  RunCases({
      {{"--HELP"}, 1, "ERROR: wrong argument: --HELP!\n", {"--HELP"}, ""},
      {{"-T"}, 1, "ERROR: wrong argument: -T!\n", {"-T"}, ""},
      {{"--Launch", "--help"}, 1, "ERROR: wrong argument: --Launch!\n", {"--Launch"}, ""},
      {{"%s%n%x"}, 1, "ERROR: wrong argument: %s%n%x!\n", {"%s%n%x"}, ""},
      {{""}, 1, "ERROR: wrong argument: !\n", {""}, ""},
      {{"/tmp/conf.xml"}, 1, "ERROR: wrong argument: /tmp/conf.xml!\n", {"/tmp/conf.xml"}, ""},
      {{"/launch"}, 1, "ERROR: wrong argument: /launch!\n", {"/launch"}, ""},
  });
}

// Without "--launch" and without an unattended run: the refusal.
TEST(CommandLineTest, WithoutLaunchTheEngineRefuses) {
  RunCases({
      {{}, 1, kRefusal, {}, ""},
      {{"-t", "--silent"}, 1, kRefusal, {"-t", "--silent"}, ""},
      {{"--architecture", "--launch"}, 1, kRefusal, {"--architecture"}, ""},
      {{"-d", "rec.xml"}, 1, kRefusal, {"-d"}, ""},
  });
}

// The request loop's road. No wizard lies on the medium or in the current
// directory here, so every run ends with the wizard's start result (-1).
TEST(CommandLineTest, LaunchTakesTheRequestLoopRoad) {
  const int noWizard = 255;
  RunCases({
      {{"--launch"}, noWizard, "", {"--launch"}, "text UI off, silent off file \"\", record off file \"\""},
      {{"-t", "--silent", "--launch"}, noWizard, "", {"-t", "--silent", "--launch"}, "text UI on, silent on file \"\""},
      {{"--architecture", "AMD64", "--launch"}, noWizard, "", {"--architecture", "--launch"}, "architecture \"AMD64\""},
      {{"--architecture", "-x", "--launch"}, noWizard, "", {"--architecture", "--launch"}, "architecture \"-x\""},
      {{"--launch", "--dvtui"}, noWizard, "", {"--launch", "--dvtui"}, "dvtui \"\""},
      {{"--dvtui", "/opt/tui", "--launch"}, noWizard, "", {"--dvtui", "--launch"}, "dvtui \"/opt/tui\""},
      {{"--launch", "-d", "rec.xml"}, noWizard, "", {"--launch", "-d"}, "record on file \"rec.xml\""},
      {{"--launch", "-d", "rec.xml", "/Record"}, noWizard, "", {"--launch", "-d", "/Record"}, "record on file \"\""},
      {{"--launch"}, noWizard, "", {"--launch"}, "DrovanquistCore::main() - Shuttingdown : -1\r\n"},
  });
}

// The unattended run's road, with the optional FILE rule and the warnings.
TEST(CommandLineTest, SilentTakesTheUnattendedRoad) {
  RunCases({
      {{"--silent"}, kNoMediaConfigStatus, kNoUnattended, {"--silent"}, "silent file \"\", record file \"\""},
      {{"-s", "conf.xml"}, kNoMediaConfigStatus, kNoUnattended, {"-s"}, "silent file \"conf.xml\""},
      {{"--silent", "--silent", "b.xml"}, kNoMediaConfigStatus, std::string(kAlreadyUsed) + kNoUnattended, {"--silent", "--silent"},
       "silent file \"b.xml\""},
      {{"/S", "a.xml", "/silent"}, kNoMediaConfigStatus, std::string(kAlreadyUsed) + kNoUnattended, {"/S", "/silent"},
       "silent file \"\""},
      {{"--silent", "-d"}, kNoMediaConfigStatus, std::string(kBoth) + kNoUnattended, {"--silent", "-d"},
       "silent file \"\", record file \"\""},
      {{"--record", "r.xml", "--Silent", "s.xml"}, kNoMediaConfigStatus, std::string(kBoth) + kNoUnattended, {"--record", "--Silent"},
       "silent file \"s.xml\", record file \"r.xml\""},
      {{"-r", "-R", "--silent"}, kNoMediaConfigStatus, std::string(kBoth) + kNoUnattended, {"-r", "-R", "--silent"}, ""},
      // An absolute path is a file here; only the slash forms of the options are options.
      {{"--silent", "/tmp/conf.xml"}, kNoMediaConfigStatus, kNoUnattended, {"--silent"}, "silent file \"/tmp/conf.xml\""},
      {{"-d", "/tmp/rec.xml", "/s", "/tmp/conf.xml"}, kNoMediaConfigStatus, std::string(kBoth) + kNoUnattended,
       {"-d", "/s"}, "silent file \"/tmp/conf.xml\", record file \"/tmp/rec.xml\""},
      {{"--silent", "/d"}, kNoMediaConfigStatus, std::string(kBoth) + kNoUnattended, {"--silent", "/d"},
       "silent file \"\", record file \"\""},
      {{"--silent", "/?"}, 0, kUsage, {"--silent", "/?"}, ""},
  });
}

void ExpectEveryFormPrints(const std::vector<std::string>& forms, const std::string& output) {
  EngineRun engine;
  for (const std::string& form : forms) {
    ProgramResult result = engine.Run({form});
    EXPECT_EQ(0, result.exitStatus) << form;
    EXPECT_EQ(output, result.output) << form;
  }
}

TEST(CommandLineTest, EveryHelpFormPrintsTheUsage) {
  ExpectEveryFormPrints({"-h", "-H", "--help", "--Help", "-?", "/h", "/H", "/help", "/Help", "/?"}, kUsage);
}

TEST(CommandLineTest, EveryBuildVersionFormPrintsTheBuildVersion) {
  ExpectEveryFormPrints({"-b", "-B", "--buildversion", "--Buildversion", "/b", "/B", "/buildversion", "/Buildversion"},
                        BuildVersionBlock(engineversion::VersionText()));
}

TEST(CommandLineTest, EveryVersionFormPrintsTheVersion) {
  ExpectEveryFormPrints({"-v", "-V", "--version", "--Version", "/v", "/V", "/version", "/Version"}, VersionBlock());
}

TEST(CommandLineTest, EverySilentFormTakesItsFile) {
  EngineRun engine;
  for (const char* form : {"-s", "-S", "--silent", "--Silent", "/s", "/S", "/silent", "/Silent"}) {
    ProgramResult result = engine.Run({form, "given.xml"});
    EXPECT_EQ(kNoMediaConfigStatus, result.exitStatus) << form;
    EXPECT_EQ(kNoUnattended, result.output) << form;
    EXPECT_NE(std::string::npos, engine.log().find("silent file \"given.xml\"")) << form;
  }
}

TEST(CommandLineTest, EveryRecordFormTakesItsFile) {
  EngineRun engine;
  for (const char* form : {"-d", "-D", "--duplicate", "--Duplicate", "-r", "-R", "--record", "--Record", "/d",
                                  "/D", "/duplicate", "/Duplicate", "/r", "/R", "/record", "/Record"}) {
    ProgramResult result = engine.Run({"--launch", form, "given.xml"});
    EXPECT_EQ("", result.output) << form;
    EXPECT_NE(std::string::npos, engine.log().find("record on file \"given.xml\"")) << form;
  }
}

TEST(CommandLineTest, BuildVersionReadsTheInstallVersionFile) {
  struct VersionFileCase {
    const char* content;  // nullptr: no file
    std::string shown;
  };
  const VersionFileCase cases[] = {
      {"2.0.1\r\n\r\nsecond line", "2.0.1"},
      {"3.0\r\r", "3.0"},
      {"4.5", "4.5"},
      {"\n", ""},
      {nullptr, engineversion::VersionText()},
  };
  for (const VersionFileCase& c : cases) {
    EngineRun engine;
    std::filesystem::create_directories(engine.installDir() + "/Bin");
    if (c.content != nullptr) WriteFile(engine.installDir() + "/Bin/drovanquist.ver", c.content);
    ProgramResult result = engine.Run({"--buildversion"});
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(BuildVersionBlock(c.shown), result.output);
  }
  EngineRun unreadable;  // a folder in the file's place cannot be read
  std::filesystem::create_directories(unreadable.installDir() + "/Bin/drovanquist.ver");
  EXPECT_EQ(BuildVersionBlock(engineversion::VersionText()), unreadable.Run({"-b"}).output);
}

TEST(CommandLineTest, SecondRunKeepsTheFirstLogAsPrev) {
  EngineRun engine;
  engine.Run({"--launch", "-v"});
  engine.Run({"-h"});
  EXPECT_EQ(std::vector<std::string>({"--launch", "-v"}), CheckedArguments(ReadFile(engine.logPath() + ".prev")));
  EXPECT_EQ(std::vector<std::string>({"-h"}), CheckedArguments(engine.log()));
}

// An engine holds the run lock only once its channel folder is set up, some
// time after it moved the last run's log aside. A start in between must add
// its lines to the new log, as it does while a run is underway, instead of
// moving that log aside in turn and deleting the last run's. The first engine
// is held in between: its unattended run asks the installed-products store
// about the medium's products before it sets up the channel, and here the
// store's file is a pipe that nobody writes, whose opening waits.
TEST(CommandLineTest, StartWhileAnotherEngineStartsKeepsTheLastRunsLog) {
  EngineRun engine;
  const std::string earlier = "the last run's lines\r\n";
  WriteFile(engine.logPath(), earlier);
  std::filesystem::copy_file(testsupport::BuiltSampleMedium() / "mediaconfig.xml", engine.folder / "cwd/mediaconfig.xml");
  const std::string store = engine.folder / "machine/installer";
  std::filesystem::create_directories(store);
  ASSERT_EQ(0, ::mkfifo((store + "/installed.txt").c_str(), 0600));

  engine.run.arguments = {"--silent"};
  const pid_t first = engine.run.Start();
  ASSERT_LE(0, first);
  const std::string started = "DrovanquistCore::runSilent() - silent file";
  testsupport::WaitUntil([&] { return engine.log().find(started) != std::string::npos; });
  const std::string firstLines = engine.log();
  EXPECT_NE(std::string::npos, firstLines.find(started)) << firstLines;

  EXPECT_EQ(0, engine.Run({"-v"}).exitStatus);
  EXPECT_EQ(earlier, ReadFile(engine.logPath() + ".prev"));
  EXPECT_EQ(0u, engine.log().rfind(firstLines, 0)) << engine.log();
  EXPECT_EQ(std::vector<std::string>({"--silent", "-v"}), CheckedArguments(engine.log()));

  ::kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(first, ::waitpid(first, &status, 0));
}

// "WorkArea/channelportal.log" of the working folder (the medium's root) is
// the wizard's log. The engine's start writes its first lines there before
// its own log replaces it, and must neither move the wizard's log aside nor
// delete the one kept from the run before: whether it ends at once, starts a
// run of its own or is refused because another setup (whose wizard writes
// that log) is running.
TEST(CommandLineTest, EngineStartKeepsTheWizardLogsOfItsWorkingFolder) {
  struct StartCase {
    std::vector<std::string> arguments;
    bool anotherSetupRuns;
    int exitStatus;
  };
  const StartCase cases[] = {
      {{"-v"}, false, 0},
      {{"--bogus"}, false, 1},
      {{"--silent"}, false, kNoMediaConfigStatus},
      {{"--launch"}, false, 255},  // no wizard to start
      {{"--launch"}, true, 231},   // -25, refused
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.arguments.at(0) + (c.anotherSetupRuns ? " while another setup runs" : ""));
    EngineRun engine;
    const std::string workArea = engine.folder / "cwd/WorkArea";
    std::filesystem::create_directories(workArea);
    WriteFile(workArea + "/channelportal.log", "the running wizard's lines\r\n");
    WriteFile(workArea + "/channelportal.log.prev", "the last wizard's lines\r\n");
    const std::string channel = engine.folder / "temp/vexla/dv/channel";
    std::filesystem::create_directories(channel);
    std::unique_ptr<platform::FileLock> otherRun;
    if (c.anotherSetupRuns) {
      otherRun = std::make_unique<platform::FileLock>(channel + "/pranzel.lock", platform::FileLock::Mode::Exclusive);
      ASSERT_TRUE(otherRun->IsLocked());
    }
    EXPECT_EQ(c.exitStatus, engine.Run(c.arguments).exitStatus);
    const std::string log = ReadFile(workArea + "/channelportal.log");
    EXPECT_EQ(0u, log.find("the running wizard's lines\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("ChannelPortal v1.0 Log Start")) << log;
    EXPECT_EQ("the last wizard's lines\r\n", ReadFile(workArea + "/channelportal.log.prev"));
    EXPECT_NE(std::string::npos, engine.log().find("Drovanquist Core Log Start")) << engine.log();
  }
}

TEST(CommandLineTest, LogFolderFollowsChannelInstallDir) {
  struct InstallDirCase {
    const char* name;
    bool set;
    std::string value;  // "<dir>" stands for the install folder
    bool logInInstallDir;
  };
  const InstallDirCase cases[] = {
      {"unset", false, "", false},
      {"blanks only", true, " \t ", false},
      {"empty", true, "", false},
      {"padded", true, " \t<dir>\t ", true},
  };
  for (const InstallDirCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineRun engine;
    std::filesystem::create_directories(engine.folder / "cwd/WorkArea");
    std::string value = c.value;
    if (value.find("<dir>") != std::string::npos) value.replace(value.find("<dir>"), 5, engine.installDir());
    engine.run.environment.erase("CHANNEL_INSTALLDIR");
    if (c.set) {
      engine.run.environment["CHANNEL_INSTALLDIR"] = value;
    } else {
      engine.run.unsetEnvironment.push_back("CHANNEL_INSTALLDIR");
    }
    EXPECT_EQ(0, engine.Run({"--help"}).exitStatus);
    std::string inCwd = ReadFile(engine.folder / "cwd/WorkArea/dvcore.log");
    std::string inInstall = engine.log();
    EXPECT_EQ(c.logInInstallDir ? "" : "--help", c.logInInstallDir ? inCwd : CheckedArguments(inCwd).at(0));
    EXPECT_EQ(c.logInInstallDir, !inInstall.empty());
  }
}

TEST(CommandLineTest, MissingLogFolderLeavesTheProgramRunningWithoutLog) {
  EngineRun engine;
  std::filesystem::remove_all(engine.installDir() + "/WorkArea");
  ProgramResult help = engine.Run({"--help"});
  EXPECT_EQ(0, help.exitStatus);
  EXPECT_EQ(kUsage, help.output);
  ProgramResult launch = engine.Run({"--launch"});
  EXPECT_EQ(255, launch.exitStatus);  // no wizard to start
  EXPECT_FALSE(std::filesystem::exists(engine.installDir() + "/WorkArea"));
}

TEST(CommandLineTest, RefusalReadsOneCharacterAndAlsoEndsAtEndOfInput) {
  EngineRun engine;
  engine.run.input = "";
  ProgramResult result = engine.Run({});
  EXPECT_EQ(1, result.exitStatus);
  EXPECT_EQ(kRefusal, result.output);
}

// The program file name comes from argv[0]; the media directory from the
// engine's own file, whatever argv[0] says (started through PATH, or from a
// folder whose name repeats the file name).
TEST(CommandLineTest, ProgramFileNameFromArgv0AndMediaDirectoryFromTheEnginesOwnPath) {
  struct Argv0Case {
    std::string argv0;
    std::string program;
  };
  const Argv0Case cases[] = {
      {"/srv/setup/bin/pranzel", "pranzel"},
      {"pranzel", "pranzel"},
      {"C:\\setup\\bin\\pranzel.exe", "pranzel.exe"},
      {"/x/pranzel/bin/pranzel", "pranzel"},
      {"bin/pranzel/", "bin/pranzel/"},
  };
  const std::string media = std::string(QUENMARK_BIN_DIR) + "/..\\";
  for (const Argv0Case& c : cases) {
    SCOPED_TRACE(c.argv0);
    EngineRun engine;
    engine.run.argv0 = c.argv0;
    engine.Run({"--launch"});
    std::string log = engine.log();
    EXPECT_NE(std::string::npos, log.find("program \"" + c.program + "\", media directory \"" + media + "\""))
        << log;
  }
}

}  // namespace
