// The interactive run from end to end: the engine program on a copy of the
// sample medium, the scripted user interface in the medium's "rovovoz/" folder
// under the wizard's name, the medium's installers registering their products
// in the test's own machine-state root. Every run has a hard time limit; what
// is left running is ended by its process id.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "common/DomHelper.h"
#include "common/UiReplyText.h"
#include "platform/Registry.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/InstalledProducts.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SampleMedium.h"
#include "tests/support/SampleMediumCodes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

using testsupport::kAnalyzerCode;
using testsupport::kDesignerCode;
using testsupport::kStudioCode;
constexpr int kEngineSeconds = 60;

// One scripted reply: the request it answers and the reply's text (one
// message, or several made with Together).
struct Reply {
  std::string request;
  std::string text;
};

// Messages sent one after the other in answer to one request.
std::string Together(const std::string& first, const std::string& second) { return first + "\n+++\n" + second; }

std::string ProductChoice(const std::string& codeName) {
  return UiReplyText::ProductSelection(UiReplyText::EchoBlock("Product", UiReplyText::EchoElement("CodeName", codeName.c_str())))
      .CStr();
}

std::string ToolChoice(const std::string& toolCodeName, const std::string& saveFolder) {
  return UiReplyText::ToolSelection(!saveFolder.empty(), saveFolder.c_str(),
                                    UiReplyText::EchoElement("CodeName", "QMSTUDIO"),
                                    UiReplyText::EchoBlock("Tool", UiReplyText::EchoElement("CodeName", toolCodeName.c_str())))
      .CStr();
}

const std::string kInitialized = UiReplyText::InitializeUiResponse().CStr();
const std::string kShutdown = UiReplyText::UIShutdownInput().CStr();
const std::string kDone = UiReplyText::ToolSelectionDone().CStr();
// The answer to the launch error of an installer that did not install.
const std::string kInstallExitedOk =
    UiReplyText::LaunchErrorOk("Install has exited ", "You may install at a later time.").CStr();

// The element of a request as a reader sees it: parsed and written back.
std::string Canonical(const std::string& text) {
  DomHelper dom;
  DomDocument doc = dom.ParseText(text.c_str());
  xercesc::DOMElement* element = DomHelper::FirstElement(doc.get(), "Request");
  return element == nullptr ? std::string() : std::string(dom.NodeToText(element));
}

class RequestLoopEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::CopySampleMedium(medium());
    fs::create_directories(medium() + "/rovovoz");
    // The scripted user interface stands in for the medium's own wizard.
    fs::remove(medium() + "/rovovoz/brimlake");
    fs::create_symlink(std::string(QUENMARK_BIN_DIR) + "/scripted-ui", medium() + "/rovovoz/brimlake");
    fs::create_symlink(std::string(QUENMARK_BIN_DIR) + "/test-installer", medium() + "/bin/test-installer");
    for (const char* folder : {"install/WorkArea", "machine", "temp", "logbase", "record", "out"})
      fs::create_directories(scratch / folder);
  }

  // A user interface left waiting is ended by its own process id.
  void TearDown() override { EndUserInterface("record"); }

  std::string medium() const { return scratch / "medium"; }
  std::string stateFile() const { return scratch / "logbase/Logs/StateDetail.info"; }

  void WriteScript(const std::vector<Reply>& replies, const std::string& file) {
    std::string text;
    for (const Reply& reply : replies) text += "=== " + reply.request + "\n" + reply.text + "\n";
    WriteFile(file, text);
  }

  // Replaces a text of the medium's configuration (the tests' variations of the medium).
  void EditMedia(const std::string& from, const std::string& to) {
    std::string text = ReadFile(medium() + "/mediaconfig.xml");
    const std::size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    WriteFile(medium() + "/mediaconfig.xml", text);
  }

  // The environment an engine of this test runs in (CHANNEL_PATH is unset
  // besides): the test's own folders and the scripted user interface.
  std::map<std::string, std::string> EngineEnvironment(const std::string& script, const std::string& record,
                                                       const std::string& uiTimeoutSeconds) const {
    return {{"CHANNEL_INSTALLDIR", scratch / "install"}, {"QUENMARK_MACHINE_ROOT", scratch / "machine"},
            {"QUENMARK_LOG_BASE", scratch / "logbase"},   {"TEMP", scratch / "temp"},
            {"QUENMARK_UI_SCRIPT", script},               {"QUENMARK_UI_RECORD", record},
            {"QUENMARK_UI_TIMEOUT", uiTimeoutSeconds}};
  }

  // Starts the engine with "--launch" from the medium; its process id. With a
  // launcher, that program is started instead, from the root folder, as a
  // log-on starts a run-once entry.
  pid_t StartEngine(const std::string& script, const std::string& record, const std::string& launcher = "") {
    const std::map<std::string, std::string> environment = EngineEnvironment(script, record, "60");
    const pid_t child = ::fork();
    if (child == 0) {
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      ::unsetenv("CHANNEL_PATH");
      if (!launcher.empty()) {
        if (::chdir("/") != 0) ::_exit(126);
        ::execl(launcher.c_str(), launcher.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      if (::chdir(medium().c_str()) != 0) ::_exit(126);
      const std::string program = medium() + "/bin/pranzel";
      ::execl(program.c_str(), program.c_str(), "--launch", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return child;
  }

  // The engine's exit status; after the time limit it is killed and -1 comes back.
  static int WaitForEngine(pid_t engine, int seconds) {
    for (int waited = 0; waited < seconds * 100; ++waited) {
      int status = 0;
      if (::waitpid(engine, &status, WNOHANG) == engine) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(engine, SIGKILL);
    ::waitpid(engine, nullptr, 0);
    return -1;
  }

  int RunEngine(const std::vector<Reply>& replies) {
    WriteScript(replies, scratch / "script.txt");
    const int status = WaitForEngine(StartEngine(scratch / "script.txt", scratch / "record"), kEngineSeconds);
    ExpectEveryScriptedRequestCame("record");
    return status;
  }

  // The scripted user interface gives up when a request that its script
  // answers does not come; it names those requests.
  void ExpectEveryScriptedRequestCame(const char* record) {
    const std::string missing = ReadFile(scratch / (std::string(record) + "/missing.txt"));
    EXPECT_EQ("", missing) << "the engine never sent these requests, which the script answers:\n" << missing
                           << "requests received:\n" << Requests(record);
  }

  std::string Requests(const char* record = "record") const { return ReadFile(scratch / (std::string(record) + "/requests.txt")); }
  // The text of the nth request that the user interface received (from 1).
  std::string Request(int n, const std::string& name, const char* record = "record") const {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", n);
    return ReadFile(scratch / (std::string(record) + "/" + number + "-" + name + ".xml"));
  }
  std::string EngineLog() const { return ReadFile(scratch / "install/WorkArea/dvcore.log"); }

  bool Installed(const char* code) {
    return testsupport::ListedProducts(scratch / "machine").find(std::string("product ") + code) != std::string::npos;
  }

  // Registers the product in the test's machine as msireg does; its exit status.
  int RegisterProduct(const char* code, const char* name, const std::string& version) {
    return testsupport::RegisterProduct(scratch / "machine", code, name, version);
  }

  bool RunOnceValueExists() {
    std::string value;
    return RunOnceValue(&value);
  }

  // The command that the next log-on starts to carry setup on.
  bool RunOnceValue(std::string* value) {
    testsupport::ScopedEnvironment env;
    env.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    platform::RegistryKey key;
    if (key.Open(platform::RegistryHive::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce") != 0)
      return false;
    return key.GetString("Trelliswing", value) == 0;
  }

  // The product whose installer is this package now installs with a test
  // installer that waits until KillEngineDuringInstall releases it (after it
  // registered the product, when registration is given: code, name, version,
  // and then said that it waits); that installer's command line.
  std::string InstallerWaitsForRelease(const std::string& package, const std::string& registration = "") {
    const std::string registers = registration.empty() ? "" : "--register " + registration + " ";
    const std::string installer = "bin/test-installer " + registers + "--record " + InstallerWaitsFile() +
                                  " --wait-for " + ReleaseFile() + " 60000";
    EditMedia("<Installer>Msiexec /qn /i ..\\products\\" + package + "</Installer>",
              "<Installer>" + installer + "</Installer>");
    return installer;
  }

  std::string ReleaseFile() const { return scratch / "release"; }
  std::string InstallerWaitsFile() const { return scratch / "installer-waits"; }

  // True once the file stands, within 30 seconds.
  static bool FileAppears(const std::string& file) {
    return testsupport::WaitUntil([&] { return fs::exists(file); });
  }
  // True once the state file stands (an installer runs), within 30 seconds.
  bool StateFileAppears() const { return FileAppears(stateFile()); }
  // True once the run-once value stands, within 30 seconds: the engine sets
  // it after it wrote the state file.
  bool RunOnceValueAppears() {
    return testsupport::WaitUntil([&] { return RunOnceValueExists(); });
  }

  // An engine started with these arguments in the medium and the test's
  // folders, its user interface answering InitializeUI with shut-down and
  // recording into "refused".
  testsupport::ProgramRun OtherEngine(const std::string& argument) {
    WriteScript({{"InitializeUI", kShutdown}}, scratch / "refused-script.txt");
    testsupport::ProgramRun run;
    run.program = medium() + "/bin/pranzel";
    run.arguments = {argument};
    run.workingFolder = medium();
    run.environment = EngineEnvironment(scratch / "refused-script.txt", scratch / "refused", "5");
    run.unsetEnvironment = {"CHANNEL_PATH"};
    return run;
  }

  // Starts the engine with these replies and kills it while the installer
  // runs (the state file stands); the installer then ends by itself.
  void KillEngineDuringInstall(const std::vector<Reply>& replies) {
    WriteScript(replies, scratch / "script.txt");
    const pid_t first = StartEngine(scratch / "script.txt", scratch / "record");
    ASSERT_TRUE(StateFileAppears());
    EXPECT_TRUE(RunOnceValueAppears());
    // The restart comes once the installer has done its work (the state file
    // stands before the installer starts, and a slow start would otherwise
    // register the product after the resumed engine looked for it).
    ASSERT_TRUE(FileAppears(InstallerWaitsFile()));
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    WriteFile(ReleaseFile(), "");
    EndUserInterface("record");
  }

  // A further engine on the same machine; records go to "record2" unless named.
  int RunResumed(const std::vector<Reply>& replies, const char* record = "record2") {
    const std::string script = scratch / (std::string("script-") + record + ".txt");
    WriteScript(replies, script);
    const int status = WaitForEngine(StartEngine(script, scratch / record), kEngineSeconds);
    EndUserInterface(record);
    ExpectEveryScriptedRequestCame(record);
    return status;
  }

  void EndUserInterface(const char* record) {
    const std::string pid = ReadFile(scratch / (std::string(record) + "/pid"));
    if (!pid.empty() && std::stoi(pid) > 0) ::kill(std::stoi(pid), SIGKILL);
  }

  testsupport::ScratchFolder scratch;
};

// The product block of the sample medium's first product, as the product list carries it.
const std::string kStudioBlock =
    "<Product>\n<CodeName>QMSTUDIO</CodeName>\n<Version>4.2.0</Version>\n<Platform>Z</Platform>"
    "\n<PackageBuildDate>2026-12-01</PackageBuildDate>\n<DisplayName>Quenmark Studio</DisplayName>"
    "\n<Description>The Quenmark workbench</Description>"
    "\n<DetailDescription>docs\\studio.txt</DetailDescription>"
    "\n<Installer>Msiexec /qn /i ..\\products\\studio.msi</Installer>"
    "\n<InstallerProductCode>{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E01}</InstallerProductCode>"
    "<InstalledInfo><Version>(none)</Version><SupportType></SupportType><SupportStatus></SupportStatus>"
    "</InstalledInfo></Product>";
const std::string kDesignerBlock =
    "<Product>\n<CodeName>QMDESIGNER</CodeName>\n<Version>1.5.2</Version>\n<Platform>Z</Platform>"
    "\n<PackageBuildDate>2026-12-01</PackageBuildDate>\n<DisplayName>Quenmark Designer</DisplayName>"
    "\n<Description>Screens for Quenmark programs</Description>"
    "\n<DetailDescription>docs\\designer.txt</DetailDescription>"
    "\n<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>"
    "\n<InstallerProductCode>{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E05}</InstallerProductCode></Product>";

// The designer's block when the medium names another installer for it.
std::string DesignerBlockWithInstaller(const std::string& installer) {
  std::string block = kDesignerBlock;
  const std::string original = "Msiexec /qn /i ..\\products\\designer.msi";
  return block.replace(block.find(original), original.size(), installer);
}

// A product block as the product list carries it once the product is installed.
std::string InstalledAt(std::string block, const std::string& version) {
  return block.insert(block.rfind("</Product>"), "<InstalledInfo><Version>" + version +
                                                     "</Version><SupportType></SupportType><SupportStatus>"
                                                     "</SupportStatus></InstalledInfo>");
}

// The saved state of a product install as older engines wrote it, naming no
// product.
const char* const kOlderEngineProductState =
    "<SavedState>\r\n\r\n<WakeupState>ProductDisplay</WakeupState>\r\n<StateDetail>\r\nTest"
    "\r\n</StateDetail>\r\n</SavedState>";

// The registration of the designer at the medium's version, for test-installer.
const std::string kDesignerRegistration = std::string(kDesignerCode) + " Designer 1.5.2";

std::string ProductDisplayText(const std::string& message, const std::string& event,
                               const std::string& designerBlock = kDesignerBlock) {
  return "\r\n<Request name=\"ProductDisplay\" type=\"DvUiCommunication\">\r\n<ProductConfiguration>\r\n<Message>" +
         message + "</Message>\r\n" + kStudioBlock + designerBlock + "\r\n" + event +
         "\r\n</ProductConfiguration>\r\n</Request>";
}
const char kWelcome[] = "Thank you for your interest in Quenmark:  \r\n Please click the Next button to start the installation.";
// Back on the tool screen: the product's own elements, no Product element.
const std::string kBackFromStudioTools =
    UiReplyText::ProductSelection(UiReplyText::EchoElement("CodeName", "QMSTUDIO")).CStr();
const char kComplete[] =
    "Installation is complete: \r\nThank you for using Quenmark, tools for improving application performance.";

TEST_F(RequestLoopEndToEndTest, ProductWithoutToolsIsInstalledAndTheFinishScreenFollows) {
  ASSERT_FALSE(Installed(kDesignerCode));
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMDESIGNER")},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductInstallationStart\nProductDisplay\n", Requests());
  EXPECT_TRUE(Installed(kDesignerCode));
  EXPECT_FALSE(RunOnceValueExists());
  EXPECT_FALSE(fs::exists(stateFile()));

  EXPECT_EQ(Canonical(" <Request name=\"InitializeUI\" type=\"DvUiCommunication\"> </Request>"),
            Request(1, "InitializeUI"));
  EXPECT_EQ(Canonical(ProductDisplayText(kWelcome, "")), Request(2, "ProductDisplay"));
  EXPECT_EQ(Canonical("\n<Request name=\"ProductInstallationStart\" type=\"DvUiCommunication\">\n<ProductConfiguration>\n"
                      "<Message>Installation Started:  This may take several minutes. Please wait.</Message>\n"
                      "<Product><CodeName>QMDESIGNER</CodeName>\n\n</Product>\n</ProductConfiguration>\n</Request>"),
            Request(3, "ProductInstallationStart"));
  // The finish screen lists the products as they were at the start of the run.
  EXPECT_EQ(Canonical(ProductDisplayText(kComplete, "<Event>Finish</Event>")), Request(4, "ProductDisplay"));
}

TEST_F(RequestLoopEndToEndTest, ToolsAreSavedAndInstalledOneAfterTheOther) {
  const std::string out = scratch / "out";
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMSAMPLES", out)},
                          {"ToolDisplay", ToolChoice("QMANALYZER", "")},
                          {"ToolDisplay", kDone},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nToolInstallationStart\nToolDisplay\nToolInstallationStart\n"
            "ToolDisplay\nProductDisplay\n",
            Requests());
  EXPECT_EQ(ReadFile(medium() + "/tools/QuenmarkSamples.txt"), ReadFile(out + "/QuenmarkSamples.txt"));
  EXPECT_FALSE(ReadFile(out + "/QuenmarkSamples.txt").empty());
  EXPECT_TRUE(Installed(kAnalyzerCode));
  EXPECT_FALSE(Installed(kStudioCode));  // a product with tools is not installed itself
  EXPECT_FALSE(fs::exists(stateFile()));
  EXPECT_FALSE(RunOnceValueExists());
  // The tool screen after a tool shows the tool's new installed version.
  EXPECT_NE(std::string::npos, Request(7, "ToolDisplay").find("<CodeName>QMANALYZER</CodeName>"));
  EXPECT_NE(std::string::npos, Request(7, "ToolDisplay").find("<Version>1.0.3</Version><SupportType/>"))
      << Request(7, "ToolDisplay");
  EXPECT_EQ(std::string::npos, Request(3, "ToolDisplay").find("<InstalledInfo>"));
  EXPECT_NE(std::string::npos, Request(5, "ToolDisplay").find("Press Next when you are finished."));
  EXPECT_NE(std::string::npos, Request(8, "ProductDisplay").find("<Event>Finish</Event>"));
  // "rovovoz.log" keeps the user's choices, without time stamps, between the
  // run's "Start " and "End " lines.
  const std::string choices = ReadFile(scratch / "logbase/Logs/rovovoz.log");
  EXPECT_NE(std::string::npos, choices.find("Start \r\nProduct Selected: Quenmark Studio \r\nSelected Tool Code: "
                                            "QMSAMPLES\r\nSelected Tool Code: QMANALYZER"))
      << choices;
  EXPECT_NE(std::string::npos, choices.find("End \r\n")) << choices;
}

// A product that names no installer product code cannot be looked up after
// its installer: the installer's end is the end of the install, and the finish
// screen follows.
TEST_F(RequestLoopEndToEndTest, ProductThatNamesNoProductCodeIsFinishedWhenItsInstallerEnds) {
  EditMedia("<InstallerProductCode>" + std::string(kDesignerCode) + "</InstallerProductCode>", "");
  EditMedia("<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>",
            "<Installer>bin/test-installer --exit 0</Installer>");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMDESIGNER")},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductInstallationStart\nProductDisplay\n", Requests());
  EXPECT_NE(std::string::npos, Request(4, "ProductDisplay").find("<Event>Finish</Event>")) << Request(4, "ProductDisplay");
  EXPECT_FALSE(Installed(kDesignerCode));
}

// A tool file of no bytes is saved as it is, and the tool screen follows (no
// copy error: nothing was left unwritten).
TEST_F(RequestLoopEndToEndTest, EmptyToolFileIsSavedAndTheToolScreenFollows) {
  const std::string out = scratch / "out";
  WriteFile(medium() + "/tools/QuenmarkSamples.txt", "");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMSAMPLES", out)},
                          {"ToolDisplay", kDone},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nToolInstallationStart\nToolDisplay\nProductDisplay\n",
            Requests());
  ASSERT_TRUE(fs::is_regular_file(out + "/QuenmarkSamples.txt"));
  EXPECT_EQ(0u, fs::file_size(out + "/QuenmarkSamples.txt"));
}

TEST_F(RequestLoopEndToEndTest, InstallerThatCannotStartGivesLaunchErrorThenTheProductScreen) {
  EditMedia("<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>",
            "<Installer>bin/no-such-installer /q</Installer>");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMDESIGNER")},
                          {"LaunchError", kInstallExitedOk},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductInstallationStart\nLaunchError\nProductDisplay\n", Requests());
  EXPECT_EQ(Canonical("\n<Request name=\"LaunchError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n<Message>Install "
                      "has exited </Message>\n<Error>You may install at a later time.</Error>\n</ErrorInformation>\n"
                      "</Request>"),
            Request(4, "LaunchError"));
  // The welcome screen again, exactly: no finish event, nothing was installed.
  EXPECT_EQ(Canonical(ProductDisplayText(kWelcome, "", DesignerBlockWithInstaller("bin/no-such-installer /q"))),
            Request(5, "ProductDisplay"));
  EXPECT_FALSE(fs::exists(stateFile()));
  EXPECT_FALSE(RunOnceValueExists());
}

// A message between the failed tool install and "LaunchErrorOk": one of a
// name the loop does not know becomes the last message, and the product screen
// follows, not the tool screen; one that is no user-interface message (another
// type) is passed over, and the tool screen follows as it would without it.
TEST_F(RequestLoopEndToEndTest, OnlyAUserInterfaceMessageBeforeLaunchErrorOkChangesTheScreenThatFollows) {
  EditMedia("<Installer>Msiexec /qn /i ..\\products\\analyzer.msi</Installer>",
            "<Installer>bin/no-such-installer /q</Installer>");
  struct Case {
    const char* between;
    const char* next;  // the screen after "LaunchErrorOk"
  } const cases[] = {
      {"<Request name=\"SomethingElse\" type=\"DvUiCommunication\"></Request>", "ProductDisplay"},
      {"<Request name=\"SomethingElse\" type=\"SomethingElse\"></Request>", "ToolDisplay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    fs::remove_all(scratch / "record");
    EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                            {"ProductDisplay", ProductChoice("QMSTUDIO")},
                            {"ToolDisplay", ToolChoice("QMANALYZER", "")},
                            {"LaunchError", Together(testsupport::Body(c.between), kInstallExitedOk)},
                            {c.next, kShutdown}}));
    EXPECT_EQ(std::string("InitializeUI\nProductDisplay\nToolDisplay\nToolInstallationStart\nLaunchError\n") + c.next +
                  "\n",
              Requests());
    if (std::string(c.next) == "ProductDisplay")
      EXPECT_EQ(Canonical(ProductDisplayText(kWelcome, "")), Request(6, "ProductDisplay"));
    else
      EXPECT_NE(std::string::npos, Request(6, "ToolDisplay").find("<CodeName>QMANALYZER</CodeName>"));
  }
  EXPECT_FALSE(Installed(kAnalyzerCode));
}

// The reply names a product the medium knows and carries commands of its
// own: only the medium's installer runs.
TEST_F(RequestLoopEndToEndTest, KnownProductWithAHostileCommandRunsOnlyTheMediumsInstaller) {
  const std::string ran = scratch / "ran.txt";
  const std::string hostile = UiReplyText::ProductSelection(UiReplyText::EchoBlock(
      "Product", UiReplyText::EchoElement("CodeName", "QMDESIGNER") +
                     UiReplyText::EchoElement("Installer", ("bin/test-installer --record " + ran).c_str()) +
                     UiReplyText::EchoElement("InstallerProductCode", kAnalyzerCode))).CStr();
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", hostile},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductInstallationStart\nProductDisplay\n", Requests());
  EXPECT_FALSE(fs::exists(ran));
  EXPECT_TRUE(Installed(kDesignerCode));
  EXPECT_FALSE(Installed(kAnalyzerCode));
  EXPECT_EQ(Canonical(ProductDisplayText(kComplete, "<Event>Finish</Event>")), Request(4, "ProductDisplay"));
}

TEST_F(RequestLoopEndToEndTest, InstallerThatRegistersNothingGivesLaunchError) {
  // The tool's installer runs and ends, but installs another package.
  EditMedia("<Installer>Msiexec /qn /i ..\\products\\analyzer.msi</Installer>",
            "<Installer>bin/test-installer --exit 0</Installer>");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMANALYZER", "")},
                          {"LaunchError", kInstallExitedOk},
                          {"ToolDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nToolInstallationStart\nLaunchError\nToolDisplay\n", Requests());
  EXPECT_FALSE(Installed(kAnalyzerCode));
  EXPECT_NE(std::string::npos, EngineLog().find("Installer ended but nothing of " + std::string(kAnalyzerCode)));
}

// An install that leaves another version than the selection's in place did
// not install it, and the finish screen must not say it did: an upgrade whose
// installer fails keeps the older version; a package older than the installed
// product is refused (1638) and the newer version stays. The unattended run
// counts both as failed installs.
TEST_F(RequestLoopEndToEndTest, InstallThatLeavesAnotherVersionGivesLaunchError) {
  const std::string mediumInstaller = "<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>";
  struct Case {
    const char* installed;
    const char* installer;  // "" keeps the medium's own
    const char* logged;
  } const cases[] = {
      {"1.4.0", "<Installer>bin/test-installer --exit 1603</Installer>", " is installed at an older version than 1.5.2"},
      {"1.6.0", "", " is installed at a newer version than 1.5.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    fs::remove_all(scratch / "record");
    ASSERT_EQ(0, RegisterProduct(kDesignerCode, "Quenmark Designer", c.installed));
    if (*c.installer != '\0') EditMedia(mediumInstaller, c.installer);
    EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                            {"ProductDisplay", ProductChoice("QMDESIGNER")},
                            {"LaunchError", kInstallExitedOk},
                            {"ProductDisplay", kShutdown}}));
    EXPECT_EQ("InitializeUI\nProductDisplay\nProductInstallationStart\nLaunchError\nProductDisplay\n", Requests());
    EXPECT_EQ(std::string::npos, Request(5, "ProductDisplay").find("<Event>Finish</Event>"));
    EXPECT_NE(std::string::npos, EngineLog().find("Installer ended but " + std::string(kDesignerCode) + c.logged));
    if (*c.installer != '\0') EditMedia(c.installer, mediumInstaller);
  }
}

TEST_F(RequestLoopEndToEndTest, SaveIntoAFolderThatIsNotThereGivesToolSaveError) {
  const std::string missing = scratch / "no/such/folder";
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMSAMPLES", missing)},
                          {"ToolSaveError", kDone},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nToolInstallationStart\nToolSaveError\nProductDisplay\n",
            Requests());
  EXPECT_EQ(Canonical("\n<Request name=\"ToolSaveError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n<Message>"
                      "Failed to write file</Message>\n<Error>Setup was unable to write the file to location \r\n\"" +
                      missing +
                      "\". \r\nPlease check that the path exists and you have adequate permission \r\nto perform the "
                      "operation.</Error>\n</ErrorInformation>\n</Request>"),
            Request(5, "ToolSaveError"));
}

TEST_F(RequestLoopEndToEndTest, BackFromTheToolScreenGivesTheWelcomeScreen) {
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", kBackFromStudioTools},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nProductDisplay\n", Requests());
  EXPECT_EQ(Canonical(ProductDisplayText(kWelcome, "")), Request(4, "ProductDisplay"));
}

TEST_F(RequestLoopEndToEndTest, UnknownCodeNameIsRefusedAndNothingRuns) {
  const std::string ran = scratch / "ran.txt";
  const std::string evil = UiReplyText::ProductSelection(UiReplyText::EchoBlock(
      "Product", UiReplyText::EchoElement("CodeName", "QMNOTHERE") +
                     UiReplyText::EchoElement("Installer", ("bin/test-installer --record " + ran).c_str()))).CStr();
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", evil},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductDisplay\n", Requests());
  EXPECT_FALSE(fs::exists(ran));
  EXPECT_NE(std::string::npos, EngineLog().find("Refused: the media configuration has no product of the code name \"QMNOTHERE\""));
  EXPECT_EQ(Canonical(ProductDisplayText(kWelcome, "")), Request(3, "ProductDisplay"));
}

TEST_F(RequestLoopEndToEndTest, RunResumesAfterTheEngineWasKilledDuringAnInstall) {
  // The installer had registered the product when the machine went down.
  const std::string installer = InstallerWaitsForRelease("designer.msi", kDesignerRegistration);
  KillEngineDuringInstall({{"InitializeUI", kInitialized}, {"ProductDisplay", ProductChoice("QMDESIGNER")}});
  ASSERT_FALSE(HasFatalFailure());
  // The killed engine's run lock went with it: the next engine is not refused.
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"ProductDisplay", kShutdown}}));
  // The resumed finish screen follows InitializeUI; the InitializeUI answer gets no reply.
  EXPECT_EQ("InitializeUI\nProductDisplay\n", Requests("record2"));
  const std::string designer = InstalledAt(DesignerBlockWithInstaller(installer), "1.5.2");
  EXPECT_EQ(Canonical(ProductDisplayText(kComplete, "<Event>Finish</Event>", designer)),
            Request(2, "ProductDisplay", "record2"));
  EXPECT_FALSE(fs::exists(stateFile()));
  // The killed run's run-once value has done its work: the resume removes it.
  EXPECT_FALSE(RunOnceValueExists());
}

// A restart during an install: the next log-on starts the run-once entry's
// command, the medium's launcher, from wherever it is, and setup goes on.
TEST_F(RequestLoopEndToEndTest, RunOnceEntryStartsTheMediumsLauncherWhichResumesTheRun) {
  InstallerWaitsForRelease("designer.msi", kDesignerRegistration);
  KillEngineDuringInstall({{"InitializeUI", kInitialized}, {"ProductDisplay", ProductChoice("QMDESIGNER")}});
  ASSERT_FALSE(HasFatalFailure());
  std::string command;
  ASSERT_TRUE(RunOnceValue(&command));
  ASSERT_TRUE(fs::exists(command)) << command;
  EXPECT_EQ(fs::canonical(medium() + "/Setup"), fs::canonical(command));

  WriteScript({{"InitializeUI", kInitialized}, {"ProductDisplay", kShutdown}}, scratch / "script2.txt");
  EXPECT_EQ(0, WaitForEngine(StartEngine(scratch / "script2.txt", scratch / "record2", command), kEngineSeconds));
  EndUserInterface("record2");
  ExpectEveryScriptedRequestCame("record2");
  EXPECT_EQ("InitializeUI\nProductDisplay\n", Requests("record2"));
  EXPECT_NE(std::string::npos, Request(2, "ProductDisplay", "record2").find("<Event>Finish</Event>"));
  EXPECT_FALSE(fs::exists(stateFile()));
  EXPECT_FALSE(RunOnceValueExists());
}

// An install cut off before the installer registered the product did not
// finish: the resumed run says so with LaunchError instead of the finish
// screen, and Back leads to the welcome screen. A state file of an older
// engine names no product ("Test"): where no product of the medium is
// installed its install did not finish either; where one is (which one was
// being installed is not known), its finish screen follows as before.
TEST_F(RequestLoopEndToEndTest, ResumeOfAnInstallThatDidNotFinishGivesLaunchError) {
  InstallerWaitsForRelease("designer.msi");
  KillEngineDuringInstall({{"InitializeUI", kInitialized}, {"ProductDisplay", ProductChoice("QMDESIGNER")}});
  ASSERT_FALSE(HasFatalFailure());
  // The cut-off run's state names the product being installed.
  EXPECT_NE(std::string::npos, ReadFile(stateFile()).find("<StateDetail>\r\nQMDESIGNER\r\n</StateDetail>"));
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"LaunchError", kInstallExitedOk}, {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nLaunchError\nProductDisplay\n", Requests("record2"));
  EXPECT_NE(std::string::npos, Request(3, "ProductDisplay", "record2").find("Please click the Next button"));
  EXPECT_EQ(std::string::npos, Request(3, "ProductDisplay", "record2").find("<Event>Finish</Event>"));
  EXPECT_FALSE(Installed(kDesignerCode));
  EXPECT_NE(std::string::npos, EngineLog().find("the install of QMDESIGNER was cut off and did not finish"));
  EXPECT_FALSE(fs::exists(stateFile()));
  EXPECT_FALSE(RunOnceValueExists());

  const char* const olderLog = "the install of an older engine's state was cut off and did not finish";
  WriteFile(stateFile(), kOlderEngineProductState);
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"LaunchError", kInstallExitedOk}, {"ProductDisplay", kShutdown}},
                          "record3"));
  EXPECT_EQ("InitializeUI\nLaunchError\nProductDisplay\n", Requests("record3"));
  EXPECT_EQ(std::string::npos, Request(3, "ProductDisplay", "record3").find("<Event>Finish</Event>"));
  EXPECT_NE(std::string::npos, EngineLog().find(olderLog));
  EXPECT_FALSE(fs::exists(stateFile()));

  ASSERT_EQ(0, RegisterProduct(kDesignerCode, "Quenmark Designer", "1.5.2"));
  WriteFile(stateFile(), kOlderEngineProductState);
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"ProductDisplay", kShutdown}}, "record4"));
  EXPECT_EQ("InitializeUI\nProductDisplay\n", Requests("record4"));
  EXPECT_NE(std::string::npos, Request(2, "ProductDisplay", "record4").find("<Event>Finish</Event>"));
  EXPECT_FALSE(fs::exists(stateFile()));

  // A medium without products has none that could have been cut off.
  WriteFile(medium() + "/mediaconfig.xml", "<MediaConfiguration><Products></Products></MediaConfiguration>");
  WriteFile(stateFile(), kOlderEngineProductState);
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"ProductDisplay", kShutdown}}, "record5"));
  EXPECT_EQ("InitializeUI\nProductDisplay\n", Requests("record5"));
  EXPECT_NE(std::string::npos, Request(2, "ProductDisplay", "record5").find("<Event>Finish</Event>"));
  EXPECT_FALSE(fs::exists(stateFile()));
}

// After a resume the first screen is no longer pending: the wizard's
// "InitializeUI" answer gets no reply, so the next request is the answer to
// the message after it.
TEST_F(RequestLoopEndToEndTest, ResumedRunGivesNoReplyToTheInitializeUIAnswer) {
  const std::string installer = InstallerWaitsForRelease("designer.msi", kDesignerRegistration);
  KillEngineDuringInstall({{"InitializeUI", kInitialized}, {"ProductDisplay", ProductChoice("QMDESIGNER")}});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"ProductDisplay", kDone}, {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductDisplay\n", Requests("record2"));
  const std::string designer = InstalledAt(DesignerBlockWithInstaller(installer), "1.5.2");
  const std::string finish = Canonical(ProductDisplayText(kComplete, "<Event>Finish</Event>", designer));
  EXPECT_EQ(finish, Request(2, "ProductDisplay", "record2"));
  EXPECT_EQ(finish, Request(3, "ProductDisplay", "record2"));
}

TEST_F(RequestLoopEndToEndTest, UnknownToolIsRefusedAndTheToolScreenFollows) {
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMDESIGNER", "")},  // a product, not a tool of the product
                          {"ToolDisplay", UiReplyText::ToolSelectionDone().CStr()},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nToolDisplay\nProductDisplay\n", Requests());
  EXPECT_FALSE(Installed(kDesignerCode));
  EXPECT_NE(std::string::npos, EngineLog().find("Refused: the media configuration has no tool of the code name \"QMDESIGNER\""));
  // Nothing was run: the tool screen comes back with its first text.
  EXPECT_NE(std::string::npos, Request(4, "ToolDisplay").find("Please click the Install button")) << Request(4, "ToolDisplay");

  // A tool chosen before any product is a tool of no product of this run.
  fs::remove_all(scratch / "record");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ToolChoice("QMANALYZER", "")},
                          {"ToolDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\n", Requests());
  EXPECT_FALSE(Installed(kAnalyzerCode));
  EXPECT_NE(std::string::npos, EngineLog().find("Refused: the media configuration has no tool of the code name \"QMANALYZER\""));
}

TEST_F(RequestLoopEndToEndTest, ToolSaveErrorOkAndRepeatedInitializeUIAreAnswered) {
  const std::string saveErrorOk = testsupport::Body(
      "<Request name=\"ToolSaveErrorOk\" type=\"DvUiCommunication\"></Request>");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", kInitialized},  // the first screen is still pending
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMSAMPLES", scratch / "missing")},
                          {"ToolSaveError", saveErrorOk},
                          {"ToolDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductDisplay\nToolDisplay\nToolInstallationStart\nToolSaveError\n"
            "ToolDisplay\n",
            Requests());
  EXPECT_NE(std::string::npos, Request(7, "ToolDisplay").find("Please click the Install button"));
}

// The resumed tool screen lists the tools of every product, but only until a
// product is chosen in the resumed run: a product without tools chosen on the
// welcome screen (after Back) is then installed, not answered with the other
// products' tools.
TEST_F(RequestLoopEndToEndTest, ToolInstallResumesAtTheToolScreenOfEveryProduct) {
  InstallerWaitsForRelease("analyzer.msi");
  KillEngineDuringInstall({{"InitializeUI", kInitialized},
                           {"ProductDisplay", ProductChoice("QMSTUDIO")},
                           {"ToolDisplay", ToolChoice("QMANALYZER", "")}});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized},
                           {"ToolDisplay", kBackFromStudioTools},
                           {"ProductDisplay", ProductChoice("QMDESIGNER")},
                           {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nToolDisplay\nProductDisplay\nProductInstallationStart\nProductDisplay\n",
            Requests("record2"));
  const std::string tools = Request(2, "ToolDisplay", "record2");
  EXPECT_NE(std::string::npos, tools.find("Please click the Install button")) << tools;
  EXPECT_NE(std::string::npos, tools.find("<CodeName>QMSTUDIO</CodeName>"));
  EXPECT_NE(std::string::npos, tools.find("<CodeName>QMDESIGNER</CodeName>"));  // every product after a resume
  EXPECT_TRUE(Installed(kDesignerCode));
  EXPECT_NE(std::string::npos, Request(5, "ProductDisplay", "record2").find("<Event>Finish</Event>"));
  EXPECT_FALSE(fs::exists(stateFile()));
  EXPECT_FALSE(RunOnceValueExists());
}

// Two restarts in a row: the resumed run installs the next tool, and the
// machine restarts again during that install. The resumed run marks its own
// install as the first run did, so the second restart resumes as well; the
// last run leaves neither state file nor run-once value behind.
TEST_F(RequestLoopEndToEndTest, ResumedRunThatIsInterruptedAgainResumesAgain) {
  InstallerWaitsForRelease("analyzer.msi");
  const std::string secondRelease = scratch / "release2";
  EditMedia("<Installer>Msiexec /i ..\\products\\profiler.msi</Installer>",
            "<Installer>bin/test-installer --wait-for " + secondRelease + " 60000</Installer>");
  KillEngineDuringInstall({{"InitializeUI", kInitialized},
                           {"ProductDisplay", ProductChoice("QMSTUDIO")},
                           {"ToolDisplay", ToolChoice("QMANALYZER", "")}});
  ASSERT_FALSE(HasFatalFailure());

  WriteScript({{"InitializeUI", kInitialized}, {"ToolDisplay", ToolChoice("QMPROFILER", "")}}, scratch / "script2.txt");
  const pid_t resumed = StartEngine(scratch / "script2.txt", scratch / "record2");
  // The resume removes the first run's state file before it reads the tool
  // choice; the notice of the new install comes before its state file.
  testsupport::WaitUntil([&] { return Requests("record2").find("ToolInstallationStart") != std::string::npos; });
  ASSERT_EQ("InitializeUI\nToolDisplay\nToolInstallationStart\n", Requests("record2"));
  ASSERT_TRUE(StateFileAppears());
  EXPECT_NE(std::string::npos, ReadFile(stateFile()).find("<WakeupState>ToolDisplay</WakeupState>"));
  EXPECT_TRUE(RunOnceValueAppears());
  ::kill(resumed, SIGKILL);
  ::waitpid(resumed, nullptr, 0);
  WriteFile(secondRelease, "");
  EndUserInterface("record2");

  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"ToolDisplay", kShutdown}}, "record3"));
  EXPECT_EQ("InitializeUI\nToolDisplay\n", Requests("record3"));
  EXPECT_NE(std::string::npos, Request(2, "ToolDisplay", "record3").find("Please click the Install button"));
  EXPECT_FALSE(fs::exists(stateFile()));
  EXPECT_FALSE(RunOnceValueExists());
}

// A request that cannot be sent (here: larger than the user interface reads)
// would leave the engine waiting for an answer that cannot come: the run ends
// at once with its own exit code, nothing installed.
TEST_F(RequestLoopEndToEndTest, RequestThatCannotBeSentEndsTheRun) {
  EditMedia("<DetailDescription>docs\\designer.txt</DetailDescription>",
            "<DetailDescription>" + std::string(5 * 1024 * 1024, 'd') + "</DetailDescription>");
  EXPECT_EQ(254, RunEngine({{"InitializeUI", kInitialized}, {"ProductDisplay", ProductChoice("QMDESIGNER")}}));
  EXPECT_EQ("InitializeUI\n", Requests());
  EXPECT_FALSE(Installed(kDesignerCode));
  const std::string log = EngineLog();
  EXPECT_NE(std::string::npos, log.find("ChannelMessage::Send: Failed - Message too large"));
  EXPECT_NE(std::string::npos, log.find("DrovanquistCore::work() - Request could not be sent to the user interface: "
                                        "ProductDisplay"));
  EXPECT_NE(std::string::npos, log.find("DrovanquistCore::main() - Shuttingdown : -2"));
}

// The same for the first request of a resumed run (here the finish screen of
// an older engine's state, a product of the medium installed): the run ends
// with its own exit code, and the state file goes all the same.
TEST_F(RequestLoopEndToEndTest, ResumedRequestThatCannotBeSentEndsTheRun) {
  ASSERT_EQ(0, RegisterProduct(kDesignerCode, "Quenmark Designer", "1.5.2"));
  EditMedia("<DetailDescription>docs\\designer.txt</DetailDescription>",
            "<DetailDescription>" + std::string(5 * 1024 * 1024, 'd') + "</DetailDescription>");
  fs::create_directories(scratch / "logbase/Logs");
  fs::permissions(scratch / "logbase/Logs", fs::perms::owner_all);
  WriteFile(stateFile(), kOlderEngineProductState);
  EXPECT_EQ(254, RunEngine({{"InitializeUI", kInitialized}}));
  EXPECT_EQ("InitializeUI\n", Requests());
  const std::string log = EngineLog();
  EXPECT_NE(std::string::npos, log.find("DrovanquistCore::work() - Request could not be sent to the user interface: "
                                        "ProductDisplay"));
  EXPECT_NE(std::string::npos, log.find("DrovanquistCore::main() - Shuttingdown : -2"));
  EXPECT_FALSE(fs::exists(stateFile()));
}

TEST_F(RequestLoopEndToEndTest, UnusableStateFileGivesAFreshStartAndGoes) {
  fs::create_directories(scratch / "logbase/Logs");
  // The engine's own Logs folder, as it makes it, whatever the umask.
  fs::permissions(scratch / "logbase/Logs", fs::perms::owner_all);
  WriteFile(stateFile(), "<StateDetail><WakeupState>Elsewhere</WakeupState>");
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized}, {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\n", Requests());
  EXPECT_EQ(Canonical(ProductDisplayText(kWelcome, "")), Request(2, "ProductDisplay"));
  EXPECT_FALSE(fs::exists(stateFile()));
}

// The tool list is built once for each tool screen, also for the first one,
// which follows the product choice.
TEST_F(RequestLoopEndToEndTest, ToolListIsBuiltOncePerToolScreen) {
  EXPECT_EQ(0, RunEngine({{"InitializeUI", kInitialized},
                          {"ProductDisplay", ProductChoice("QMSTUDIO")},
                          {"ToolDisplay", ToolChoice("QMANALYZER", "")},
                          {"ToolDisplay", kDone},
                          {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\nToolDisplay\nToolInstallationStart\nToolDisplay\nProductDisplay\n", Requests());
  const std::string log = EngineLog();
  const std::string built = "productHasTools() value: QMSTUDIO";
  int builds = 0;
  for (std::size_t at = log.find(built); at != std::string::npos; at = log.find(built, at + 1)) ++builds;
  EXPECT_EQ(2, builds);
}

// A setup started again while the first one installs, interactive or
// unattended, is refused: the first run's message folder, saved state and
// published channel stay as they are, and that run finishes its conversation
// as if alone. Once it has ended, the next setup runs as usual.
TEST_F(RequestLoopEndToEndTest, SecondSetupWhileTheFirstInstallsIsRefusedAndChangesNothing) {
  EditMedia("<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>",
            "<Installer>bin/test-installer --wait-for " + ReleaseFile() + " 60000 --register " + kDesignerCode +
                " Designer 1.5.2</Installer>");
  WriteScript({{"InitializeUI", kInitialized},
               {"ProductDisplay", ProductChoice("QMDESIGNER")},
               {"ProductDisplay", kShutdown}},
              scratch / "script.txt");
  const pid_t first = StartEngine(scratch / "script.txt", scratch / "record");
  ASSERT_TRUE(StateFileAppears());
  const std::string savedState = ReadFile(stateFile());
  const std::string messages = scratch / "temp/vexla/dv/channel/msg";
  struct stat before {};
  ASSERT_EQ(0, ::stat(messages.c_str(), &before));
  WriteFile(scratch / "temp/SilentWUBO.log", "an earlier unattended run\n");
  const std::string firstLog = EngineLog();
  ASSERT_NE(std::string::npos, firstLog.find("Drovanquist Core Log Start"));

  for (const char* argument : {"--launch", "--silent"}) {
    const testsupport::ProgramResult refused = OtherEngine(argument).Run();
    // The running engine's log stays in place: the refused start adds to it.
    EXPECT_EQ(0u, EngineLog().rfind(firstLog, 0)) << argument;
    EXPECT_EQ(256 - 25, refused.exitStatus) << argument;
    EXPECT_NE(std::string::npos,
              refused.output.find("Another setup is already running. Finish or close it first, then start setup again."))
        << argument << ": " << refused.output;
    // Nothing failed: the console names no other cause.
    EXPECT_EQ(std::string::npos, refused.output.find("Setup cannot start")) << argument << ": " << refused.output;
    EXPECT_NE(std::string::npos, EngineLog().find("Another setup is already running (")) << argument;
    EXPECT_EQ(savedState, ReadFile(stateFile())) << argument;
    struct stat after {};
    ASSERT_EQ(0, ::stat(messages.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino) << argument << ": the message folder was made anew";
  }
  EXPECT_FALSE(fs::exists(scratch / "refused/requests.txt"));  // no second user interface
  EXPECT_EQ("an earlier unattended run\n", ReadFile(scratch / "temp/SilentWUBO.log"));
  EXPECT_FALSE(Installed(kAnalyzerCode));  // the unattended run installed nothing

  WriteFile(ReleaseFile(), "");
  EXPECT_EQ(0, WaitForEngine(first, kEngineSeconds));
  ExpectEveryScriptedRequestCame("record");
  EXPECT_EQ("InitializeUI\nProductDisplay\nProductInstallationStart\nProductDisplay\n", Requests());
  EXPECT_NE(std::string::npos, Request(4, "ProductDisplay").find("<Event>Finish</Event>"));
  EXPECT_TRUE(Installed(kDesignerCode));
  EXPECT_FALSE(fs::exists(stateFile()));

  EXPECT_EQ(0, RunResumed({{"InitializeUI", kInitialized}, {"ProductDisplay", kShutdown}}));
  EXPECT_EQ("InitializeUI\nProductDisplay\n", Requests("record2"));
}

}  // namespace
