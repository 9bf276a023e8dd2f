// The engine object's product and tool requests, on its conversation state.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/LogFile.h"
#include "common/UiReplyText.h"
#include "engine/CSystemHandler.h"
#include "engine/DrovanquistCore.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "tests/support/InstalledProducts.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

// Reaches the engine object's conversation state for the tests.
struct DrovanquistCoreProbe {
  static DrovanquistCore& Core() { return DrovanquistCore::getInstance(); }
  static void Reset(const char* mediaConfigText) {
    DrovanquistCore& c = Core();
    c.mediaConfigText = mediaConfigText;
    c.productList = "<Product>\n<CodeName>alpha</CodeName></Product>";
    c.finishMessagePath = CountedString();
    c.messageName = CountedString();
    c.messageText = CountedString();
    c.selectedProductCodeName = CountedString();
    c.installerCommand = CountedString();
    c.productCodes = CountedString();
    c.productVersion = CountedString();
    c.waitObjectName = CountedString();
    c.toolCodeName = CountedString();
    c.toolProductCodes = CountedString();
    c.toolVersion = CountedString();
    c.toolSavePath = CountedString();
    c.toolToSave = false;
    c.firstScreenPending = true;
    c.messageMap.setProductName("");
  }
  static CountedString& MessageText() { return Core().messageText; }
  static CountedString& MessageName() { return Core().messageName; }
  static CountedString& FinishMessagePath() { return Core().finishMessagePath; }
  static CountedString& Selected() { return Core().selectedProductCodeName; }
  static CountedString& Installer() { return Core().installerCommand; }
  static CountedString& ProductCodes() { return Core().productCodes; }
  static CountedString& ProductVersion() { return Core().productVersion; }
  static CountedString& WaitObjectName() { return Core().waitObjectName; }
  static CountedString& ToolCodeName() { return Core().toolCodeName; }
  static CountedString& ToolProductCodes() { return Core().toolProductCodes; }
  static CountedString& ToolSavePath() { return Core().toolSavePath; }
  static bool& ToolToSave() { return Core().toolToSave; }
  static bool& HasTools() { return Core().hasTools; }
  static CountedString& ToolList() { return Core().toolList; }
  static bool& FirstScreenPending() { return Core().firstScreenPending; }
  static std::unique_ptr<CSystemHandler>& SystemHandler() { return Core().systemHandler; }
  static CStateHandler& StateHandler() { return Core().stateHandler; }
  static int RunInstaller(const char* wakeState, const char* detail) {
    return Core().runInstaller(wakeState, detail, "", "");
  }
};

namespace {

using Probe = DrovanquistCoreProbe;

const char kMedia[] =
    "<Media><MediaMessage>m</MediaMessage>"
    "<Product><CodeName>alpha</CodeName><DisplayName>Alpha</DisplayName><Installer>alpha\\setup /q</Installer>"
    "<InstallerProductCode>{11111111-1111-1111-1111-111111111111}</InstallerProductCode><Version>1.0</Version>"
    "<Tool type=\"Save\"><CodeName>kit</CodeName><Installer>tools\\kit.zip</Installer>"
    "<WaitObjectName>kitevent</WaitObjectName></Tool>"
    "<Tool><CodeName>agent</CodeName><Installer>agent\\setup</Installer></Tool>"
    "</Product>"
    "<Product><CodeName>beta</CodeName><DisplayName>Beta</DisplayName><Installer>beta\\setup</Installer></Product>"
    "</Media>";

class DrovanquistCoreRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CreateDirectories(scratch / "machine");
    platform::CreateDirectories(scratch / "temp");
    environment.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    environment.Set("TEMP", scratch / "temp");
    environment.Set("QUENMARK_LOG_BASE", scratch / "machine");
    globalLog.Open((scratch / "engine.log").c_str(), 0, false);
    // The engine object is built here, on the test's own machine-state root.
    core = &Probe::Core();
    Probe::Reset(kMedia);
  }

  static CountedString Selection(const char* codeName) {
    return UiReplyText::ProductSelection(
        UiReplyText::EchoBlock("Product", UiReplyText::EchoElement("CodeName", codeName) +
                                              UiReplyText::EchoElement("Installer", "/bin/evil") +
                                              UiReplyText::EchoElement("WaitObjectName", "forever")));
  }
  static CountedString ToolChoice(const char* toolCodeName, const char* folder) {
    return UiReplyText::ToolSelection(folder != nullptr, folder != nullptr ? folder : "",
                                      UiReplyText::EchoElement("CodeName", "alpha"),
                                      UiReplyText::EchoBlock("Tool", UiReplyText::EchoElement("CodeName", toolCodeName) +
                                                                         UiReplyText::EchoElement("ToolType", "Install") +
                                                                         UiReplyText::EchoElement("Installer", "/bin/evil")));
  }

  testsupport::ScratchFolder scratch;
  testsupport::ScopedEnvironment environment;
  DrovanquistCore* core = nullptr;
};

TEST_F(DrovanquistCoreRequestsTest, WelcomeAndFinishProductDisplay) {
  // Each run on what the one before left: the request being answered, whether
  // the installation is finished, a finish message path to set first (none
  // when null), and the text expected, as the whole request or as a part of it.
  struct Run {
    const char* messageName;
    bool finished;
    const char* finishMessagePath;
    const char* expected;
    bool whole;
  };
  const Run runs[] = {
      {"InitializeUI", false, nullptr,
       "\r\n<Request name=\"ProductDisplay\" type=\"DvUiCommunication\">\r\n<ProductConfiguration>\r\n"
       "<Message>Thank you for your interest in Quenmark:  \r\n Please click the Next button to start the "
       "installation.</Message>\r\n<Product>\n<CodeName>alpha</CodeName></Product>\r\n\r\n"
       "</ProductConfiguration>\r\n</Request>",
       true},
      {"ProductSelection", true, nullptr,
       "\r\n<Request name=\"ProductDisplay\" type=\"DvUiCommunication\">\r\n<ProductConfiguration>\r\n"
       "<Message>Installation is complete: \r\nThank you for using Quenmark, tools for improving application "
       "performance.</Message>\r\n<Product>\n<CodeName>alpha</CodeName></Product>\r\n<Event>Finish</Event>"
       "\r\n</ProductConfiguration>\r\n</Request>",
       true},
      {"ProductSelection", true, "See you & soon",
       "\r\n<Event>Finish</Event><FinishMessagePath>See you &amp; soon</FinishMessagePath>\r\n</Product"
       "Configuration>",
       false},
  };
  CountedString out;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.expected);
    Probe::MessageName() = run.messageName;
    if (run.finishMessagePath != nullptr) Probe::FinishMessagePath() = run.finishMessagePath;
    EXPECT_EQ(core->generateProductDisplayMsg(out, run.finished), 1);
    if (run.whole)
      EXPECT_STREQ(out.CStr(), run.expected);
    else
      EXPECT_NE(std::string(out.CStr()).find(run.expected), std::string::npos);
  }
}

TEST_F(DrovanquistCoreRequestsTest, ProductSelectionTakesEverythingButTheNameFromTheMedia) {
  Probe::WaitObjectName() = "kitevent";  // left over from a tool
  Probe::MessageText() = Selection("alpha");
  EXPECT_EQ(core->processProductSelection(), 1);
  EXPECT_STREQ(Probe::Selected().CStr(), "alpha");
  EXPECT_STREQ(Probe::Installer().CStr(), "alpha\\setup /q");
  EXPECT_STREQ(Probe::ProductCodes().CStr(), "{11111111-1111-1111-1111-111111111111}");
  EXPECT_STREQ(Probe::ProductVersion().CStr(), "1.0");
  EXPECT_STREQ(Probe::WaitObjectName().CStr(), "");
}

TEST_F(DrovanquistCoreRequestsTest, ProductSelectionOfAnUnknownNameIsRefusedAndChangesNothing) {
  Probe::MessageText() = Selection("alpha");
  ASSERT_EQ(core->processProductSelection(), 1);
  Probe::MessageText() = Selection("gamma");
  EXPECT_EQ(core->processProductSelection(), DrovanquistCore::kUnknownProduct);
  EXPECT_STREQ(Probe::Selected().CStr(), "alpha");
  EXPECT_STREQ(Probe::Installer().CStr(), "alpha\\setup /q");
  EXPECT_NE(testsupport::ReadFile(scratch / "engine.log").find("Refused"), std::string::npos);

  // The tool screen's Back names no product.
  Probe::MessageText() = UiReplyText::ProductSelection(UiReplyText::EchoElement("CodeName", "beta"));
  EXPECT_EQ(core->processProductSelection(), -11);
  EXPECT_STREQ(Probe::Selected().CStr(), "alpha");
}

// The notice echoes the reply's elements, then the installed state before the
// installer runs: nothing for a product not installed yet, the installed
// version for one installed already (an upgrade or a repair), found by the
// product codes of the media configuration.
TEST_F(DrovanquistCoreRequestsTest, ProductInstallationStartEchoesTheReplyAndTheVersionInstalledBefore) {
  ASSERT_EQ(0, testsupport::RegisterProduct(scratch / "machine", "{11111111-1111-1111-1111-111111111111}", "Alpha",
                                            "0.9"));
  const struct {
    const char* codeName;
    const char* installedInfo;
  } cases[] = {
      {"beta", ""},
      {"alpha",
       "<InstalledInfo><Version>0.9</Version><SupportType></SupportType><SupportStatus></SupportStatus>"
       "</InstalledInfo>"},
  };
  CountedString out;
  for (const auto& c : cases) {
    Probe::MessageText() = Selection(c.codeName);
    ASSERT_EQ(core->processProductSelection(), 1);
    EXPECT_EQ(core->generateProdInstallMsg(out), 1);
    EXPECT_EQ(std::string(out.CStr()),
              std::string("\n<Request name=\"ProductInstallationStart\" type=\"DvUiCommunication\">\n"
                          "<ProductConfiguration>\n<Message>Installation Started:  This may take several minutes. "
                          "Please wait.</Message>\n<Product><CodeName>") +
                  c.codeName +
                  "</CodeName>\n<Installer>/bin/evil</Installer>\n<WaitObjectName>forever</WaitObjectName>\n\n" +
                  c.installedInfo + "</Product>\n</ProductConfiguration>\n</Request>");
  }
  Probe::MessageText() = UiReplyText::ProductSelection("");
  EXPECT_EQ(core->generateProdInstallMsg(out), -1);
  EXPECT_STREQ(out.CStr(), "");
}

TEST_F(DrovanquistCoreRequestsTest, ToolSelectionTakesToolValuesFromTheMediaAndResetsThem) {
  Probe::MessageText() = Selection("alpha");
  ASSERT_EQ(core->processProductSelection(), 1);

  Probe::MessageText() = ToolChoice("kit", "/chosen");
  EXPECT_EQ(core->processToolSelection(), 1);
  EXPECT_STREQ(Probe::ToolCodeName().CStr(), "kit");
  EXPECT_STREQ(Probe::Installer().CStr(), "tools\\kit.zip");
  EXPECT_STREQ(Probe::WaitObjectName().CStr(), "kitevent");
  EXPECT_STREQ(Probe::ToolSavePath().CStr(), "/chosen");
  EXPECT_TRUE(Probe::ToolToSave());  // the media's type decides, not the reply's ToolType

  Probe::MessageText() = ToolChoice("agent", nullptr);
  EXPECT_EQ(core->processToolSelection(), 1);
  EXPECT_STREQ(Probe::Installer().CStr(), "agent\\setup");
  EXPECT_STREQ(Probe::WaitObjectName().CStr(), "");  // not the previous tool's event
  EXPECT_FALSE(Probe::ToolToSave());
  EXPECT_STREQ(Probe::ToolSavePath().CStr(), "/chosen");
}

TEST_F(DrovanquistCoreRequestsTest, ToolSelectionOfAnUnknownOrForeignToolIsRefused) {
  Probe::MessageText() = Selection("beta");
  ASSERT_EQ(core->processProductSelection(), 1);
  Probe::MessageText() = ToolChoice("kit", "/chosen");  // a tool of another product
  EXPECT_EQ(core->processToolSelection(), DrovanquistCore::kUnknownTool);
  EXPECT_STREQ(Probe::Installer().CStr(), "");
  EXPECT_FALSE(Probe::ToolToSave());
}

TEST_F(DrovanquistCoreRequestsTest, ToolInstallationStartEchoesTheReply) {
  Probe::MessageText() = ToolChoice("agent", nullptr);
  CountedString out;
  EXPECT_EQ(core->generateToolInstallMsg(out), 1);
  EXPECT_STREQ(out.CStr(),
               "\n<Request name=\"ToolInstallationStart\" type=\"DvUiCommunication\">\n<ToolConfiguration>\n<Message>"
               "Installation Started:  This may take several minutes. Please wait.</Message><Product>\n"
               "<CodeName>alpha</CodeName>\n<Tool><CodeName>agent</CodeName>\n<ToolType>Install</ToolType>\n"
               "<Installer>/bin/evil</Installer>\n</Tool>\n</Product>\n</ToolConfiguration>\n</Request>");
}

TEST_F(DrovanquistCoreRequestsTest, ToolDisplayNeedsTheMediaFileInTheCurrentFolder) {
  const std::string before = platform::CurrentDirectory();
  ASSERT_TRUE(platform::ChangeDirectory(scratch.Path().string()));
  Probe::MessageText() = Selection("alpha");
  ASSERT_EQ(core->processProductSelection(), 1);
  Probe::ToolList() = "previous";
  EXPECT_EQ(core->productHasTools(), -1);  // no mediaconfig.xml here
  EXPECT_STREQ(Probe::ToolList().CStr(), "previous");

  testsupport::WriteFile(scratch / "mediaconfig.xml", kMedia);
  Probe::MessageName() = "ProductSelection";
  CountedString out;
  EXPECT_EQ(core->generateToolDisplayMsg(out), 1);
  EXPECT_TRUE(Probe::HasTools());
  EXPECT_STREQ(out.CStr(),
               "\r\n<Request name=\"ToolDisplay\" type=\"DvUiCommunication\">\r\n<ToolConfiguration>\r\n"
               "<Message>Tool Selection: \r\nPlease click the Install button for the tool you wish to install."
               "</Message><Product>\r\n<CodeName>alpha</CodeName>\r\n<DisplayName>Alpha</DisplayName>\r\n<Version>1.0</Version>"
               "\r\n<Tool type=\"Save\">\r\n<CodeName>kit</CodeName>\r\n<Installer>tools\\kit.zip</Installer>"
               "\r\n<WaitObjectName>kitevent</WaitObjectName>\r\n</Tool>"
               "\r\n<Tool>\r\n<CodeName>agent</CodeName>\r\n<Installer>agent\\setup</Installer>\r\n</Tool>"
               "</Product>\r\n</ToolConfiguration>\r\n</Request>");
  ASSERT_TRUE(platform::ChangeDirectory(before));
}

// Notes, at each change of the run-once value, whether the saved state stands.
class RunOnceOrderRecorder : public CSystemHandler {
 public:
  RunOnceOrderRecorder(const CStateHandler& state, std::vector<std::string>* seen) : state_(state), seen_(seen) {}
  int SetWakeOnReboot(const CountedString&) override { return Note("set"); }
  int UnSetWakeOnReboot() override { return Note("removed"); }

 private:
  int Note(const std::string& change) {
    seen_->push_back(change + (state_.HasState() ? " with the state file" : " without the state file"));
    return 0;
  }
  const CStateHandler& state_;
  std::vector<std::string>* seen_;
};

// A restart (a crash, a power cut) may come between any two steps of an
// installer run: the run-once value stands only while the state file does,
// since only the resume of that state removes the value again. A state file
// that cannot be written therefore sets no value at all.
TEST_F(DrovanquistCoreRequestsTest, TheRunOnceValueStandsOnlyWhileTheStateFileDoes) {
  struct Case {
    const char* name;
    bool folderMade;
    bool usable;  // the folder is this user's own
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"a state folder that takes the file", true, true, {"set with the state file", "removed with the state file"}},
      {"a missing state folder", false, true, {"removed without the state file"}},
      {"a state folder that is not this user's own", true, false, {"removed without the state file"}},
  };
  Probe::Installer() = "no-such-installer";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = scratch / c.name;
    if (c.folderMade) platform::CreateDirectories(folder);
    Probe::StateHandler().SetStateDirectory(folder.c_str(), c.usable);
    std::vector<std::string> seen;
    std::unique_ptr<CSystemHandler> recorder = std::make_unique<RunOnceOrderRecorder>(Probe::StateHandler(), &seen);
    std::swap(Probe::SystemHandler(), recorder);
    Probe::RunInstaller(CStateHandler::kProductWakeState, "alpha");
    std::swap(Probe::SystemHandler(), recorder);
    EXPECT_EQ(c.seen, seen);
    EXPECT_FALSE(Probe::StateHandler().HasState());
  }
}

}  // namespace
