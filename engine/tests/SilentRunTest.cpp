// The unattended run from end to end: the built engine on a copy of the
// sample medium, with a machine-state root, TEMP and install folder of its
// own. The installers are the medium's packages, installed by the Msiexec
// stand-in into the installed-products store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/InstalledProducts.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SampleMedium.h"
#include "tests/support/SampleMediumCodes.h"
#include "tests/support/ScratchFolder.h"

namespace {

using testsupport::ListedProducts;
using testsupport::ProgramResult;
using testsupport::ProgramRun;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

using testsupport::kAgentCode;
using testsupport::kAnalyzerCode;
using testsupport::kProfilerCode;
using testsupport::kStudioCode;

const char kBothInstalled[] =
    "Installed Quenmark Analyzer Return Value :0\n"
    "Installed Quenmark Profiler Return Value :0\n";

// Silent files are written beside the medium and named relative to it (the
// engine's current directory): a name that begins with "/" reads as an option.
class SilentRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path built = testsupport::BuiltSampleMedium();
    ASSERT_TRUE(fs::exists(built / "mediaconfig.xml")) << "the sample medium is not built: " << built;
    testsupport::CopySampleMedium(medium());
    for (const char* folder : {"machine", "temp", "install/WorkArea"}) fs::create_directories(scratch / folder);
    run.program = medium() + "/bin/pranzel";
    run.argv0 = "bin/pranzel";
    run.workingFolder = medium();
    run.environment["QUENMARK_MACHINE_ROOT"] = scratch / "machine";
    run.environment["TEMP"] = scratch / "temp";
    run.environment["CHANNEL_INSTALLDIR"] = scratch / "install";
    run.environment["PROCESSOR_ARCHITECTURE"] = "AMD64";
    run.unsetEnvironment = {"PROCESSOR_ARCHITEW6432"};
  }

  std::string medium() const { return scratch / "medium"; }
  std::string silentLog() const { return ReadFile(scratch / "temp/SilentWUBO.log"); }
  std::string engineLog() const { return ReadFile(scratch / "install/WorkArea/dvcore.log"); }

  // Runs the engine; the output keeps the engine's own lines only (the
  // Msiexec stand-in shares the console and reports what it installed).
  ProgramResult Run(const std::vector<std::string>& arguments) {
    run.arguments = arguments;
    ProgramResult result = run.Run();
    installerOutput.clear();
    std::string engineLines;
    std::size_t start = 0;
    while (start < result.output.size()) {
      std::size_t end = result.output.find('\n', start);
      end = end == std::string::npos ? result.output.size() : end + 1;
      const std::string line = result.output.substr(start, end - start);
      (line.rfind("Msiexec: ", 0) == 0 ? installerOutput : engineLines) += line;
      start = end;
    }
    result.output = engineLines;
    return result;
  }

  // What msireg lists of the store under this test's machine root.
  std::string Store() const {
    return ListedProducts(scratch / "machine");
  }

  static bool Holds(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

  ScratchFolder scratch;
  ProgramRun run;
  std::string installerOutput;  // the Msiexec stand-in's lines of the last run
};

TEST_F(SilentRunTest, WithoutASilentFileEverySuitableToolIsInstalled) {
  const ProgramResult result = Run({"--silent"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ(kBothInstalled, result.output);
  EXPECT_EQ(kBothInstalled, silentLog());
  // The Msiexec stand-in is quiet under "/qn": nothing of it reaches the console.
  EXPECT_EQ("", installerOutput);

  const std::string store = Store();
  EXPECT_TRUE(Holds(store, std::string("product ") + kAnalyzerCode)) << store;
  EXPECT_TRUE(Holds(store, std::string("product ") + kProfilerCode)) << store;
  EXPECT_TRUE(Holds(store, "VersionString=2.1.0")) << store;
  // The tool for ZR-64 machines is not installed, nor is the product itself.
  EXPECT_FALSE(Holds(store, kAgentCode)) << store;
  EXPECT_FALSE(Holds(store, kStudioCode)) << store;

  const std::string log = engineLog();
  EXPECT_TRUE(Holds(log, "DrovanquistCore::FindCurrentArchitecture(): Architecture: ZR64X")) << log;
  // The channel directory is prepared as for the interactive run.
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "temp/vexla/dv/channel/msg"));
  // The package is made absolute and quoted; the switch after it stays a switch.
  EXPECT_TRUE(Holds(log, "Execute path with commandline args \"Msiexec\" /i \"" + medium() + "/products/profiler.msi\" /qn"))
      << log;
}

TEST_F(SilentRunTest, ASecondRunFindsTheToolsInstalled) {
  ASSERT_EQ(0, Run({"--silent"}).exitStatus);
  const ProgramResult again = Run({"--silent"});
  EXPECT_EQ(0, again.exitStatus);
  EXPECT_EQ(kBothInstalled, again.output);
  // The media configuration is read before anything runs: both tools are reported installed.
  const std::string log = engineLog();
  EXPECT_TRUE(Holds(log, "readMediaconfigFile()-T: InstalledInfo = <InstalledInfo><Version>1.0.3</Version>")) << log;
  EXPECT_TRUE(Holds(log, "readMediaconfigFile()-T: InstalledInfo = <InstalledInfo><Version>2.1.0</Version>")) << log;
}

TEST_F(SilentRunTest, ASilentFileChoosesTheToolAndItsCommand) {
  WriteFile(scratch / "choice.xml",
            "<SilentConfiguration><Tools><Tool><DisplayName>Quenmark Profiler</DisplayName>"
            "<Installer>Msiexec /i ..\\products\\profiler.msi INSTALLDIR=%CHOSEN_FOLDER% /qn</Installer>"
            "</Tool></Tools></SilentConfiguration>");
  run.environment["CHOSEN_FOLDER"] = "/srv/chosen/";
  const ProgramResult result = Run({"--silent", "../choice.xml"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ("Installed Quenmark Profiler Return Value :0\n", result.output);
  EXPECT_EQ(result.output, silentLog());
  const std::string store = Store();
  EXPECT_TRUE(Holds(store, std::string("product ") + kProfilerCode)) << store;
  EXPECT_TRUE(Holds(store, "InstallLocation=/srv/chosen/")) << store;
  EXPECT_FALSE(Holds(store, kAnalyzerCode)) << store;
}

// A folder written as on Windows, quoted and with its closing backslash, as
// the last argument of the command: the installer gets it as written.
TEST_F(SilentRunTest, AQuotedFolderAtTheEndOfTheCommandReachesTheInstallerAsWritten) {
  WriteFile(scratch / "folder.xml",
            "<SilentConfiguration><Tools><Tool><DisplayName>Quenmark Profiler</DisplayName>"
            "<Installer>Msiexec /qn /i ..\\products\\profiler.msi INSTALLDIR=\"C:\\Program Files\\Q\\\"</Installer>"
            "</Tool></Tools></SilentConfiguration>");
  const ProgramResult result = Run({"--silent", "../folder.xml"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ("Installed Quenmark Profiler Return Value :0\n", result.output);
  const std::string store = Store();
  EXPECT_TRUE(Holds(store, "InstallLocation=C:\\Program Files\\Q\\\n")) << store;
}

TEST_F(SilentRunTest, AnEmptySilentFileInstallsEveryTool) {
  WriteFile(scratch / "empty.xml", "");
  const ProgramResult result = Run({"--silent", "../empty.xml"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ(kBothInstalled, result.output);
}

TEST_F(SilentRunTest, ASilentFileThatIsNotWellFormedEndsTheRun) {
  WriteFile(scratch / "broken.xml", "<SilentConfiguration><Tool><DisplayName>Quenmark Profiler</DisplayName>");
  const ProgramResult result = Run({"--silent", "../broken.xml"});
  EXPECT_EQ(256 - 32, result.exitStatus);
  EXPECT_TRUE(Holds(result.output, "Silent config file is not well-formed : ../broken.xml : "))
      << result.output;
  EXPECT_FALSE(Holds(result.output, "Installed ")) << result.output;
  EXPECT_EQ(result.output, silentLog());
  EXPECT_FALSE(Holds(Store(), "product ")) << Store();
}

TEST_F(SilentRunTest, ASilentFileWithAZeroByteIsNotWellFormed) {
  // A file zeroed by a broken disk, and one in UTF-16 without a byte-order
  // mark: neither may read as an empty file, which would install every tool.
  const std::string utf16(std::string("\0<\0T\0o\0o\0l\0>", 12));
  const std::string contents[] = {std::string(64, '\0'), utf16};
  for (const std::string& content : contents) {
    WriteFile(scratch / "zeroed.xml", content);
    const ProgramResult result = Run({"--silent", "../zeroed.xml"});
    EXPECT_EQ(256 - 32, result.exitStatus);
    EXPECT_EQ("Silent config file is not well-formed : ../zeroed.xml : it holds a zero byte\n", result.output);
    EXPECT_EQ(result.output, silentLog());
  }
  EXPECT_FALSE(Holds(Store(), "product ")) << Store();
}

// Nothing to install is no failure: the run says so, also when the silent
// file names only a tool that this machine leaves out.
TEST_F(SilentRunTest, ARunWithNothingToInstallEndsWithZero) {
  WriteFile(scratch / "agent.xml", "<c><Tool><DisplayName>Quenmark Server Agent</DisplayName></Tool></c>");
  const struct {
    std::string mediaConfiguration;  // empty: the sample medium's own (so it comes first)
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      // The agent is for ZR-64 machines only; this one is ZR64X.
      {"", {"--silent", "../agent.xml"}, "Silent config file names a tool that this run leaves out : Quenmark Server Agent\n"},
      // Its one tool is for ZR-64 machines only; this one is ZR64X.
      {"<M><MediaMessage>m</MediaMessage><Product><CodeName>P</CodeName>"
       "<Tool><DisplayName>T</DisplayName><Architecture>ZR-64</Architecture><Installer>t</Installer></Tool>"
       "</Product></M>",
       {"--silent"}, "No installs specifed to be installed\n"},
  };
  for (const auto& c : cases) {
    if (!c.mediaConfiguration.empty()) WriteFile(medium() + "/mediaconfig.xml", c.mediaConfiguration);
    const ProgramResult result = Run(c.arguments);
    EXPECT_EQ(0, result.exitStatus) << c.arguments.back();
    EXPECT_EQ(c.output, result.output) << c.arguments.back();
    EXPECT_EQ(c.output, silentLog()) << c.arguments.back();
  }
  EXPECT_FALSE(Holds(Store(), "product ")) << Store();
}

// A silent file whose names select no tool of the medium (a misspelt name, a
// misspelt element) must not end as a finished setup that installed nothing.
TEST_F(SilentRunTest, SilentFileNamesThatSelectNoToolAreFailures) {
  const struct {
    std::string content;
    int exitStatus;
    std::string output;
  } cases[] = {
      {"<c><Tool><DisplayName>Quenmark Profiller</DisplayName></Tool></c>", 1,
       "Silent config file names an unknown tool : Quenmark Profiller\n"},
      {"<c><Tool><DisplayName>Quenmark Nothing</DisplayName></Tool>"
       "<Tool><DisplayName>Quenmark Profiler</DisplayName></Tool><Tool><DisplayName>Quenmark Samples</DisplayName></Tool></c>",
       1,
       "Silent config file names an unknown tool : Quenmark Nothing\n"
       "Silent config file names a tool that this run leaves out : Quenmark Samples\n"
       "Installed Quenmark Profiler Return Value :0\n"},
      {"<c><Tool><DisplayNam>Quenmark Profiler</DisplayNam></Tool></c>", 256 - 33,
       "Silent config file names no tool : ../names.xml\n"},
      {"<SilentConfiguration><Tols/></SilentConfiguration>", 256 - 33, "Silent config file names no tool : ../names.xml\n"},
  };
  for (const auto& c : cases) {
    WriteFile(scratch / "names.xml", c.content);
    const ProgramResult result = Run({"--silent", "../names.xml"});
    EXPECT_EQ(c.exitStatus, result.exitStatus) << c.content;
    EXPECT_EQ(c.output, result.output) << c.content;
    EXPECT_EQ(c.output, silentLog()) << c.content;
  }
  EXPECT_FALSE(Holds(Store(), kAnalyzerCode)) << Store();
}

TEST_F(SilentRunTest, AMissingSilentFileEndsTheRun) {
  const std::string missing = scratch / "missing.xml";
  run.environment["SILENT_DIR"] = scratch.Path().string();
  const ProgramResult result = Run({"--silent", "%SILENT_DIR%/missing.xml"});
  EXPECT_EQ(256 - 31, result.exitStatus);
  EXPECT_EQ("Failed to open silent config file : " + missing + "\n", result.output);
}

TEST_F(SilentRunTest, AMissingMediaConfigurationEndsTheRun) {
  std::filesystem::remove(medium() + "/mediaconfig.xml");
  const ProgramResult result = Run({"--silent"});
  EXPECT_EQ(256 - 11, result.exitStatus);
  EXPECT_EQ("Failed to read mediaconfig file : ./mediaconfig.xml\n", result.output);
  EXPECT_EQ(result.output, silentLog());
}

// A media configuration without a product (a misspelt Product) offers no
// tool, but a silent file named with it is still read: its faults and its
// names end the run as they do on a medium with tools, never as a finished
// setup.
TEST_F(SilentRunTest, ASilentFileIsJudgedAlsoWhenTheMediumOffersNoProduct) {
  WriteFile(medium() + "/mediaconfig.xml",
            "<M><MediaMessage>m</MediaMessage><Products><Prodcut><CodeName>P</CodeName>"
            "<Tool><DisplayName>Quenmark Profiler</DisplayName><Installer>t</Installer></Tool>"
            "</Prodcut></Products></M>");
  const struct {
    const char* content;  // null: no file
    int exitStatus;
    std::string output;
  } cases[] = {
      {"<c><Tool><DisplayName>Quenmark Profiler</DisplayName></Tool></c>", 1,
       "Silent config file names an unknown tool : Quenmark Profiler\nNo installs specifed to be installed\n"},
      {nullptr, 256 - 31, "Failed to open silent config file : ../choice.xml\n"},
      {"<c><Tool>", 256 - 32, "Silent config file is not well-formed : ../choice.xml : "},
      {"<c><Tols/></c>", 256 - 33, "Silent config file names no tool : ../choice.xml\n"},
      // An empty file names nothing: there is nothing to install.
      {"", 0, "No installs specifed to be installed\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(scratch / "choice.xml");
    if (c.content != nullptr) WriteFile(scratch / "choice.xml", c.content);
    const ProgramResult result = Run({"--silent", "../choice.xml"});
    const std::string label = c.content == nullptr ? "(no file)" : c.content;
    EXPECT_EQ(c.exitStatus, result.exitStatus) << label;
    EXPECT_EQ(c.output, result.output.substr(0, c.output.size())) << label << "\n" << result.output;
    EXPECT_EQ(result.output, silentLog()) << label;
  }
  // Without a silent file there is nothing to install, as before.
  const ProgramResult plain = Run({"--silent"});
  EXPECT_EQ(0, plain.exitStatus);
  EXPECT_EQ("No installs specifed to be installed\n", plain.output);
}

// TEMP may be shared by every user: a link that another user put under the
// log's name is not written through; the run reports to the console only.
TEST_F(SilentRunTest, ALinkUnderTheSilentLogsNameIsNotFollowed) {
  WriteFile(scratch / "victim", "precious\n");
  std::filesystem::create_symlink(scratch / "victim", scratch / "temp/SilentWUBO.log");
  const ProgramResult result = Run({"--silent"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ(kBothInstalled, result.output);
  EXPECT_EQ("precious\n", ReadFile(scratch / "victim"));
  EXPECT_TRUE(Holds(engineLog(), "cannot open the silent log in \"" + scratch / "temp" + "\" (a link stands under the name)"))
      << engineLog();
}

// Started with its console streams closed (from a scheduler, or
// "pranzel --silent >&-"), the engine does not let a file it opens take their
// places: the result lines would go into it a second time, and the installers
// would write into it.
TEST_F(SilentRunTest, ClosedConsoleStreamsTakeNoFileOfTheRun) {
  run.program = "/bin/sh";
  run.argv0 = "sh";
  const ProgramResult result = Run({"-c", "exec bin/pranzel --silent >&- 2>&-"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ("", result.output);
  EXPECT_EQ(kBothInstalled, silentLog());
  const std::string log = engineLog();
  EXPECT_FALSE(Holds(log, "Installed Quenmark")) << log;
  const std::string store = Store();
  EXPECT_TRUE(Holds(store, std::string("product ") + kProfilerCode)) << store;
}

// A file-size limit (RLIMIT_FSIZE, given in bytes by prlimit) that the engine's own log reaches costs only
// log lines: the installs go on and their results are printed and counted,
// where the system's SIGXFSZ would end the engine without a word. The limit
// (6 KiB) leaves room for the packages, the store and the results.
TEST_F(SilentRunTest, ALogPastTheFileSizeLimitLosesOnlyLogLines) {
  run.program = "/bin/sh";
  run.argv0 = "sh";
  const ProgramResult result = Run({"-c", "exec prlimit --fsize=6144 bin/pranzel --silent"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ(kBothInstalled, result.output);
  EXPECT_EQ(kBothInstalled, silentLog());
  EXPECT_EQ(engineLog().size(), 6144u);
  const std::string store = Store();
  EXPECT_TRUE(Holds(store, std::string("product ") + kAnalyzerCode)) << store;
  EXPECT_TRUE(Holds(store, std::string("product ") + kProfilerCode)) << store;
}

TEST_F(SilentRunTest, FailedInstallsCountInTheExitCode) {
  WriteFile(scratch / "failing.xml",
            "<c><Tool><DisplayName>Quenmark Analyzer</DisplayName>"
            "<Installer>Msiexec /qn /i ..\\products\\missing.msi</Installer></Tool>"
            "<Tool><DisplayName>Quenmark Profiler</DisplayName><Installer>no-such-installer /q</Installer></Tool></c>");
  const ProgramResult result = Run({"--silent", "../failing.xml"});
  EXPECT_EQ(2, result.exitStatus);
  // The package cannot be opened: the product is not installed afterwards (3);
  // the second installer cannot be started (-1).
  EXPECT_EQ("Installed Quenmark Analyzer Return Value :3\nInstalled Quenmark Profiler Return Value :-1\n", result.output);
}

// 256 failures must not leave the process as 0 (success).
TEST_F(SilentRunTest, TheCountOfFailedInstallsStopsAt255) {
  std::string tools;
  for (int i = 0; i < 256; ++i) {
    tools += "<Tool><DisplayName>T" + std::to_string(i) + "</DisplayName><Installer>no-such-installer-" +
             std::to_string(i) + "</Installer></Tool>";
  }
  WriteFile(medium() + "/mediaconfig.xml",
            "<M><MediaMessage>m</MediaMessage><Product><CodeName>P</CodeName>" + tools + "</Product></M>");
  const ProgramResult result = Run({"--silent"});
  EXPECT_EQ(255, result.exitStatus);
  EXPECT_TRUE(Holds(result.output, "Installed T255 Return Value :-1\n")) << result.output;
}

TEST_F(SilentRunTest, OnAZr64MachineOnlyItsToolsAreInstalled) {
  run.environment["PROCESSOR_ARCHITECTURE"] = "x86";
  run.environment["PROCESSOR_ARCHITEW6432"] = "IA64";
  run.unsetEnvironment.clear();
  const ProgramResult result = Run({"--silent"});
  EXPECT_EQ(0, result.exitStatus);
  EXPECT_EQ("Installed Quenmark Analyzer Return Value :0\nInstalled Quenmark Server Agent Return Value :0\n",
            result.output);
  EXPECT_TRUE(Holds(Store(), std::string("product ") + kAgentCode));
}

}  // namespace
