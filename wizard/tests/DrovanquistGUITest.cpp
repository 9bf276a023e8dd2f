// The wizard application: where it finds the channel, its request loop
// against a stand-in engine end (which requests get replies, which end it),
// and what it does when the channel cannot be opened.
#include "wizard/DrovanquistGUI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "common/UiMessageNames.h"
#include "platform/Registry.h"
#include "platform/TempDirectory.h"
#include "platform/ThisProcess.h"
#include "wizard/tests/WizardFixture.h"

namespace {

using wizardtest::Contains;

class DrovanquistGUITest : public wizardtest::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    environment.Set("CHANNEL_PATH", ChannelRoot() + "/msg");
  }
  void SetRegistryValue(const std::string& value) {
    platform::RegistryKey key;
    ASSERT_EQ(0, key.Create(platform::RegistryHive::LocalMachine, "SOFTWARE\\Vexla Corporation\\Channel"));
    ASSERT_EQ(0, key.SetString("ChannelPath", value));
  }
  // Every message that reached the engine's end, in order.
  std::vector<std::string> AtEngine() {
    std::vector<std::string> messages;
    for (std::string m = ReceiveAtEngine(300); !m.empty(); m = ReceiveAtEngine(300)) messages.push_back(m);
    return messages;
  }
};

TEST_F(DrovanquistGUITest, ChannelDirectoryComesFromTheFirstSourceThatGivesOne) {
  EXPECT_STREQ((ChannelRoot() + "/msg").c_str(), DrovanquistGUI::FindChannelDirectory().CStr());
  environment.Set("CHANNEL_PATH", "");
  const std::string fallback = platform::TempDirectory() + "/vexla/dv/channel/msg";
  EXPECT_STREQ(fallback.c_str(), DrovanquistGUI::FindChannelDirectory().CStr());
  SetRegistryValue("/from/registry/msg");
  EXPECT_STREQ("/from/registry/msg", DrovanquistGUI::FindChannelDirectory().CStr());
  environment.Unset("CHANNEL_PATH");
  EXPECT_STREQ("/from/registry/msg", DrovanquistGUI::FindChannelDirectory().CStr());
}

// A channel folder longer than the wizard reads (a long TEMP) is not cut to
// a folder that does not exist: the next source that gives one whole is used,
// in the end the engine's own folder below TEMP.
TEST_F(DrovanquistGUITest, ChannelDirectoryLongerThanTheBufferIsNotCut) {
  const std::string fallback = platform::TempDirectory() + "/vexla/dv/channel/msg";
  const std::string tooLong = "/" + std::string(1019, 'd') + "/msg";  // 1024 characters, one more than fits
  environment.Set("CHANNEL_PATH", tooLong);
  EXPECT_STREQ(fallback.c_str(), DrovanquistGUI::FindChannelDirectory().CStr());
  SetRegistryValue(tooLong);
  EXPECT_STREQ(fallback.c_str(), DrovanquistGUI::FindChannelDirectory().CStr());
  SetRegistryValue("/from/registry/msg");
  EXPECT_STREQ("/from/registry/msg", DrovanquistGUI::FindChannelDirectory().CStr());
  const std::string fits = "/" + std::string(1018, 'd') + "/msg";  // 1023 characters
  environment.Set("CHANNEL_PATH", fits);
  EXPECT_STREQ(fits.c_str(), DrovanquistGUI::FindChannelDirectory().CStr());
}

// The wizard serves its parent at start. An id handed down counts only when
// it names an engine that has ended already (it was handed to another parent
// before it could look): a live process that is not its parent is an engine
// that started it through another program, which then stays the one watched.
TEST_F(DrovanquistGUITest, EngineIsTheParentUnlessTheEngineThatHandedDownItsIdHasEnded) {
  const int parent = platform::ParentProcessId();
  const std::string gone = "2147483647";  // above every process id the system gives
  const std::string alive = std::to_string(platform::ProcessId());
  const std::string parentId = std::to_string(parent);
  const struct {
    const char* value;  // nullptr: unset
    int engine;
  } cases[] = {
      {gone.c_str(), 2147483647}, {alive.c_str(), parent}, {parentId.c_str(), parent},
      {nullptr, parent},          {"", parent},            {"0", parent},
      {"-7", parent},             {"12x", parent},         {"x", parent},
      {"2147483648", parent},
  };
  for (const auto& c : cases) {
    if (c.value != nullptr)
      environment.Set(uimsg::kEngineProcessVariable, c.value);
    else
      environment.Unset(uimsg::kEngineProcessVariable);
    EXPECT_EQ(c.engine, DrovanquistGUI().EngineProcessId()) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(DrovanquistGUITest, LoopAnswersByExactNameAndEndsWithTheEmptyReply) {
  Drive("screen 103 cancel\nbox yes");
  SendToWizard("<Request name=\"InitializeUI\" type=\"DvUiCommunication\"> </Request>");
  SendToWizard("<Request name=\"productdisplay\" type=\"DvUiCommunication\"/>");
  SendToWizard("<Request name=\"ToolInstallationStart\" type=\"DvUiCommunication\"/>");
  SendToWizard("<Request name=\"ProductInstallationStart\" type=\"DvUiCommunication\"/>");
  SendToWizard("<Request name=\"InitializeUI\" type=\"DvUiCommunication\"> </Request>");
  SendToWizard("<Request name=\"ProductDisplay\" type=\"DvUiCommunication\"><ProductConfiguration><Product>"
               "<DisplayName>Quenmark Designer</DisplayName></Product></ProductConfiguration></Request>");
  DrovanquistGUI app;
  EXPECT_EQ(1, app.manage());
  EXPECT_FALSE(app.Failed());
  EXPECT_STREQ((ChannelRoot() + "/msg/..").c_str(), app.ChannelPath().CStr());
  EXPECT_STREQ((std::filesystem::current_path().string() + "/").c_str(), app.BasePath().CStr());

  const std::vector<std::string> messages = AtEngine();
  ASSERT_EQ(3u, messages.size());
  for (int i : {0, 1}) EXPECT_TRUE(Contains(messages[i], "<Response name=\"InitializeUI\"")) << messages[i];
  EXPECT_TRUE(Contains(messages[2], "name=\"UIShutdownInput\"")) << messages[2];
  ASSERT_EQ(2u, Record().size());  // one screen (and its box): the other names showed nothing
  EXPECT_TRUE(Contains(Record()[0], "screen 103 caption=Quenmark Designer"));
}

TEST_F(DrovanquistGUITest, ToolSaveErrorAnswersFromTheLastToolRequest) {
  const std::string folder = scratch / "out";
  Drive("screen 108 next\nsave " + folder + "/s.txt\nscreen 107 back\nscreen 103 finish");
  const std::string tools =
      "<Product><CodeName>QMSTUDIO</CodeName><Tool><DisplayName>Samples</DisplayName><ToolType>File</ToolType>"
      "<Installer>tools\\s.txt</Installer></Tool><Tool><DisplayName>Analyzer</DisplayName></Tool></Product>";
  SendToWizard("<Request name=\"ToolDisplay\" type=\"DvUiCommunication\"><ToolConfiguration>" + tools +
               "</ToolConfiguration></Request>");
  SendToWizard("<Request name=\"ToolSaveError\" type=\"DvUiCommunication\"><ErrorInformation><Message>Failed to "
               "write file</Message><Error>Setup was unable to write the file</Error></ErrorInformation></Request>");
  SendToWizard("<Request name=\"ProductDisplay\" type=\"DvUiCommunication\"><ProductConfiguration>"
               "<Event>Finish</Event></ProductConfiguration></Request>");
  DrovanquistGUI app;
  app.manage();
  const std::vector<std::string> messages = AtEngine();
  ASSERT_EQ(3u, messages.size());
  EXPECT_TRUE(Contains(messages[0], "<ToolSavePath>" + folder + "</ToolSavePath>")) << messages[0];
  EXPECT_TRUE(Contains(messages[1], "<DisplayName>Analyzer</DisplayName>")) << messages[1];
  EXPECT_TRUE(Contains(messages[2], "name=\"UIShutdownInput\"")) << messages[2];
  EXPECT_TRUE(Contains(Record()[2], "screen 107")) << Record()[2];
}

// Takes the channel's message folder away while the first screen is shown,
// so that the reply to that screen cannot be placed.
class FolderTakingDriver : public ScriptedModalDriver {
 public:
  FolderTakingDriver(const QString& script, std::string folder) : ScriptedModalDriver(script), folder(std::move(folder)) {}
  void ScreenShown(CDialogBase& screen) override {
    if (!taken.exchange(true)) std::filesystem::rename(folder, folder + ".gone");
    ScriptedModalDriver::ScreenShown(screen);
  }
  std::atomic<bool> taken{false};

 private:
  std::string folder;
};

TEST_F(DrovanquistGUITest, AReplyThatCannotBeSentEndsTheWizard) {
  const std::string messages = ChannelRoot() + "/msg";
  const std::string folder = scratch / "out";
  // The later steps only serve to end a wizard that went on waiting.
  FolderTakingDriver taking(QString::fromStdString("screen 108 next\nsave " + folder +
                                                   "/s.txt\nscreen 103 cancel\nbox yes"),
                            messages);
  SetModalDriver(&taking);
  SendToWizard("<Request name=\"ToolDisplay\" type=\"DvUiCommunication\"><ToolConfiguration><Product><CodeName>"
               "QMSTUDIO</CodeName><Tool><DisplayName>Samples</DisplayName><ToolType>File</ToolType><Installer>"
               "tools\\s.txt</Installer></Tool></Product></ToolConfiguration></Request>");
  // A wizard that waits on after the failed reply is woken after a while with
  // a request that ends it, so that the test fails instead of hanging.
  std::atomic<bool> ended{false};
  std::atomic<bool> woken{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended) return;
    woken = true;
    std::filesystem::rename(messages + ".gone", messages);
    SendToWizard("<Request name=\"ProductDisplay\" type=\"DvUiCommunication\"><ProductConfiguration><Product>"
                 "<DisplayName>Quenmark Designer</DisplayName></Product></ProductConfiguration></Request>");
  });
  DrovanquistGUI app;
  EXPECT_EQ(1, app.manage());
  EXPECT_TRUE(app.Failed());
  ended = true;
  watchdog.join();
  SetModalDriver(nullptr);
  EXPECT_TRUE(taking.taken);
  EXPECT_FALSE(woken) << "the wizard waited on";
  EXPECT_TRUE(Contains(LogText(), "CoreAdapter::SendCoreMessage: Channel Send failed"));
  EXPECT_TRUE(Contains(LogText(), "could not be sent to the engine; the wizard ends"));
}

TEST_F(DrovanquistGUITest, AChannelThatCannotBeOpenedIsReportedAndEndsTheWizard) {
  std::filesystem::remove(WorkFolder() + "/dvapp.config");
  Drive("");
  DrovanquistGUI app;
  EXPECT_EQ(1, app.manage());
  EXPECT_TRUE(app.Failed());
  ASSERT_EQ(1u, Record().size());
  EXPECT_EQ("box caption=Core Initialization Failed text=Error -1 flags=0x10 answer=1", Record()[0]);
  EXPECT_TRUE(Contains(LogText(), "the channel could not be opened; the wizard ends"));
}

// Without a channel folder named by the engine, the wizard falls back on one
// in TEMP, which may be shared by every user: a level that is missing (anyone
// could make it) or that others may write into is refused, never listened to.
TEST_F(DrovanquistGUITest, AFallbackChannelFolderOthersCouldFillIsRefused) {
  environment.Set("CHANNEL_PATH", "");
  const std::string temp = platform::TempDirectory();
  const struct {
    const char* what;
    std::filesystem::perms vexla;  // the first level's permissions; none: the levels are missing
    std::string refused;
  } cases[] = {
      {"missing", std::filesystem::perms::none, temp + "/vexla (cannot be examined"},
      {"writable by others", std::filesystem::perms::all, temp + "/vexla (may be written by other users)"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(temp + "/vexla");
    if (c.vexla != std::filesystem::perms::none) {
      std::filesystem::create_directories(temp + "/vexla/dv/channel/msg");
      std::filesystem::permissions(temp + "/vexla", c.vexla);
    }
    Drive("");
    DrovanquistGUI app;
    EXPECT_EQ(1, app.manage()) << c.what;
    ASSERT_EQ(1u, Record().size()) << c.what;
    EXPECT_EQ("box caption=Core Initialization Failed text=Error -1 flags=0x10 answer=1", Record()[0]) << c.what;
    EXPECT_TRUE(Contains(LogText(), "channel folder refused: " + c.refused)) << c.what << LogText();
  }
  std::filesystem::remove_all(temp + "/vexla");
}

TEST_F(DrovanquistGUITest, InitInstanceLogsTheBuildVersionAndReturnsFalse) {
  Drive("");
  std::filesystem::remove(WorkFolder() + "/dvapp.config");
  DrovanquistGUI app;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_TRUE(Contains(LogText(), std::string("### DrovanquistGUI Build Version : 1.4.0 $Name:  $ Built: ")));
  EXPECT_TRUE(Contains(LogText(), "### DrovanquistGUI::InitInstance"));
}

}  // namespace
