/*
 * Exercises ChannelPortal through its return codes and through the lines it writes to the global
 * log. The fixture moves the process into a scratch folder that holds a msg folder and a config
 * file, so relative paths resolve there, and it closes the global log before and after each test.
 * The tests cover when the log opens, how null arguments map to error codes, a request and reply
 * between an engine-side and a wizard-side portal, and the exact order of marker lines each call
 * writes.
 */
#include "common/ChannelPortal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ChannelFixture.h"
#include "common/LogFile.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScratchFolder.h"

namespace {

using testsupport::Body;

// Counts matches, overlapping ones included, because each search restarts one byte after the
// previous match: Count("aaa", "aa") is 2.
int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Runs the test in the scratch folder, as the programs run in their working
// directory, and closes the global log again afterwards.
class ChannelPortalTest : public ::testing::Test {
 protected:
  // The original directory is saved before the move so TearDown can return to it, and the log is
  // closed so a file opened by an earlier test is not reused.
  void SetUp() override {
    home = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
    globalLog.Open("", 0, false);  // closed, as at start-up without a WorkArea
    std::filesystem::create_directory(scratch.Path() / "msg");
    testsupport::WriteFile(scratch / "dvapp.config", testsupport::PlainConfigFile());
  }
  // Closes the log before leaving the folder, so each test starts with a closed log.
  void TearDown() override {
    globalLog.Open("", 0, false);
    std::filesystem::current_path(home);
  }
  // The scratch folder as an absolute path, used to build configurations and to predict the
  // archive path.
  std::string Root() const { return scratch.Path().string(); }
  std::filesystem::path home;
  testsupport::ScratchFolder scratch;
};

// When a WorkArea folder exists, the first portal opens WorkArea/channelportal.log. The start
// banner is written once, while the version, creation and destruction lines are written once per
// portal, twice in all.
TEST_F(ChannelPortalTest, FirstPortalOpensTheLogAndMarksItsStart) {
  std::filesystem::create_directory(scratch.Path() / "WorkArea");
  {
    ChannelPortal first;
    EXPECT_TRUE(globalLog.IsOpen());
    ChannelPortal second;
  }
  // The log is read only after the inner scope ends, so both destructors have already written
  // their lines.
  const std::string log = testsupport::ReadFile(scratch / "WorkArea/channelportal.log");
  EXPECT_EQ(1, Count(log, "ChannelPortal v1.0 Log Start"));
  EXPECT_EQ(2, Count(log, "\r\n### ChannelPortal Build Version : 1.4.0 $Name:  $ Built: Jul 30 2007 21:18:25"));
  EXPECT_EQ(2, Count(log, "ChannelPortal: object created"));
  EXPECT_EQ(2, Count(log, "\r\n### ChannelPortal::~ChannelPortal"));
  EXPECT_EQ(2, Count(log, "ChannelPortal: object destroyed"));
}

// Without a WorkArea folder, building a portal neither opens the log nor creates the folder.
TEST_F(ChannelPortalTest, WithoutWorkAreaTheLogStaysClosed) {
  ChannelPortal portal;
  EXPECT_FALSE(globalLog.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "WorkArea"));
}

// Sending before Init gives -1 and Init(nullptr) gives -2. After a successful Init, a null body or
// a null message type gives -5, the code the log reports as missing parameters, so null counts as
// an empty text.
TEST_F(ChannelPortalTest, NullArgumentsAreEmptyTexts) {
  ChannelPortal portal;
  EXPECT_EQ(-1, portal.SendChannelMessage(nullptr, "0", "Core", "DvCore", "Request", false));
  EXPECT_EQ(-2, portal.Init(nullptr));
  ASSERT_EQ(1, portal.Init(testsupport::GuiConfiguration(Root()).c_str()));
  EXPECT_EQ(-5, portal.SendChannelMessage(nullptr, "0", "Core", "DvCore", "Request", false));
  EXPECT_EQ(-5, portal.SendToAppServer(Body("<x/>").c_str(), nullptr, false));
}

// The engine end gets the core configuration and "./", and the wizard end gets the GUI
// configuration. A request addressed to the UI reaches the wizard, and the wizard's reply through
// SendToAppServer reaches the engine.
TEST_F(ChannelPortalTest, EngineAndWizardEndsTalk) {
  ChannelPortal engine;
  ChannelPortal wizard;
  ASSERT_EQ(1, engine.Init(testsupport::CoreConfiguration(Root()).c_str(), "./"));
  ASSERT_EQ(1, wizard.Init(testsupport::GuiConfiguration(Root()).c_str()));

  // 8192 bytes leaves room for the body and whatever the message layer puts around it; the receive
  // calls pass this size.
  std::vector<char> buffer(8192);
  ASSERT_EQ(1, engine.SendChannelMessage(Body("<Request name=\"InitializeUI\"/>").c_str(), "0", "DrovanquistGUI", "UI",
                                         "Request", false));
  int n = wizard.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
  ASSERT_GT(n, 1);
  EXPECT_NE(nullptr, std::strstr(buffer.data(), "<Request name=\"InitializeUI\"/>"));

  ASSERT_EQ(1, wizard.SendToAppServer(Body("<Response name=\"InitializeUI\"/>").c_str(), "Request", false));
  n = engine.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
  ASSERT_GT(n, 1);
  EXPECT_NE(nullptr, std::strstr(buffer.data(), "<Response name=\"InitializeUI\"/>"));
  // After the one reply has been taken, a further receive finds nothing and returns 0.
  EXPECT_EQ(0, engine.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1));

  // The archive path is copied into the buffer, and the return value counts its terminating zero.
  // For example, with a root of "/tmp/s" the 29-character path gives 30.
  n = engine.GetArchiveDirectory(buffer.data(), static_cast<int>(buffer.size()));
  EXPECT_EQ(Root() + "/GuiComponent/todelete/", buffer.data());
  EXPECT_EQ(static_cast<int>(std::strlen(buffer.data())) + 1, n);
}

// Each operation marks itself in the global log before the message layer
// writes its own lines; a null text is marked as an empty one.
TEST_F(ChannelPortalTest, EveryOperationWritesItsMarkerLine) {
  // The portal is built while the log is closed and the log is opened afterwards, so no creation
  // line is expected and the list starts at Init.
  const std::string logPath = scratch / "portal.log";
  const std::string given = testsupport::CoreConfiguration(Root());
  {
    ChannelPortal portal;
    ASSERT_EQ(1, globalLog.Open(logPath.c_str(), 0, false));
    // Even the null configuration is logged, as an empty param, by both layers before -2 comes
    // back.
    EXPECT_EQ(-2, portal.Init(nullptr));
    // The portal logs its two arguments joined by a colon.
    EXPECT_EQ(1, portal.Init(given.c_str(), Root().c_str()));
    std::vector<char> buffer(256);
    // An empty queue gives 0; the message layer logs the buffer size, 256.
    EXPECT_EQ(0, portal.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1));
    EXPECT_EQ(1, portal.SendChannelMessage(Body("<x/>").c_str(), "0", "DrovanquistGUI", "UI", "Request", false));
    EXPECT_EQ(-5, portal.SendToAppServer(Body("<x/>").c_str(), nullptr, false));
    EXPECT_GT(portal.GetArchiveDirectory(buffer.data(), static_cast<int>(buffer.size())), 0);
  }
  // The log is closed before its file is read.
  globalLog.Open("", 0, false);
  // Fragments that must appear in this order; other lines may fall between them.
  const std::vector<std::string> expected = {
      "\r\n### ChannelPortal::Init \r\n\tparam = \r\n",
      "\r\n### ChannelMessage::Init \r\n\tparam = \r\n",
      "\r\n### ChannelPortal::Init \r\n\tparam = " + given + ":" + Root() + "\r\n",
      "\r\n### ChannelMessage::Init (Extended) \r\n\tparam = <x>:" + Root() + "\r\n",
      "\r\nChannelMessage::Init: Success\r\n",
      "\r\n### ChannelPortal::ReceiveChannelMessage\r\n",
      "\r\n### ChannelMessage::Receive \r\n\tparam = <>:256\r\n",
      "\r\n### ChannelPortal::SendChannelMessage\r\n",
      "\r\nChannelMessage::Send: Successful\r\n",
      "\r\n### ChannelPortal::SendToAppServer\r\n",
      "\r\n### ChannelMessage::SendToAppServer\r\n",
      "\r\nChannelMessage::Send: Failed - Missing Params\r\n",
      "\r\n### ChannelPortal::GetArchiveDirectory\r\n",
      "\r\n### ChannelMessage::GetArchiveDirectory \r\n\tparam = <>:256\r\n",
      "\r\nChannelMessage::GetArchiveDirectory: Directory copied to caller \r\n" + Root() + "/GuiComponent/todelete/\r\n",
      "\r\n### ChannelPortal::~ChannelPortal\r\n",
      "ChannelPortal: object destroyed\r\n",
  };
  EXPECT_TRUE(LogHoldsInOrder(logPath, expected));
}

}  // namespace
