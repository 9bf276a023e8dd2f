// The wizard's end of the channel against a stand-in engine end over a real
// message folder: configuration, requests of any size, the type check, the
// reply path and the end of the wait when the engine is gone.
#include "wizard/CCoreAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "wizard/tests/WizardFixture.h"

namespace {

using wizardtest::Contains;

// The wizard's answer to InitializeUI, as it sends it.
const char kInitializeReply[] =
    "<Drovanquist><ChannelMessage><Response name=\"InitializeUI\" type=\"DvUiCommunication\"></Response>"
    "</ChannelMessage></Drovanquist>";

class CCoreAdapterTest : public wizardtest::WizardFixture {
 protected:
  // Waits for one request; fails the test rather than hanging when none is usable.
  int Receive(CountedString& contents, CountedString& name) {
    int polls = 0;
    adapter.SetEngineWatch([&polls] { return ++polls > 3000; });
    return adapter.GetCoreMessage(contents, name);
  }

  CCoreAdapter adapter;
};

TEST_F(CCoreAdapterTest, ConfigurationTextNamesTheWizardsEnd) {
  EXPECT_STREQ(
      "<Drovanquist><Configuration><ChannelPortal><ControlChannel parentDir=\"/c/msg/..\" inDir=\"msg\" "
      "outDir=\"msg\" archiveDir=\"todelete\" /><AppServer name=\"Core\" type=\"DvCore\" /><Server "
      "name=\"DrovanquistGUI\" type=\"UI\" id=\"0\" geography=\"Global\" clientType=\"GuiComponent\"/><Tool "
      "signature=\"DrovanquistGUI v1.0\" /><User wwid=\"00000000\" /></ChannelPortal></Configuration></Drovanquist>",
      CCoreAdapter::ConfigurationText("/c/msg/..").CStr());
}

TEST_F(CCoreAdapterTest, OpensAChannelFolderWhoseNameHoldsMarkup) {
  // The engine publishes folders like these as they are (a user folder
  // "R&D"); the configuration text carries them escaped.
  const std::string root = scratch / "R&D <\"x\">'";
  std::filesystem::create_directories(root + "/msg");
  EXPECT_TRUE(Contains(CCoreAdapter::ConfigurationText(root.c_str()).CStr(), "R&amp;D &lt;&quot;x&quot;&gt;&apos;\""));
  ASSERT_EQ(1, adapter.Init(root.c_str()));
  EXPECT_EQ(1, adapter.SendCoreMessage(kInitializeReply, "InitializeUI"));
  int replies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/msg")) replies += entry.is_regular_file();
  EXPECT_EQ(1, replies);
}

TEST_F(CCoreAdapterTest, NothingWorksBeforeInit) {
  CountedString contents;
  CountedString name;
  EXPECT_FALSE(adapter.initialised);
  EXPECT_EQ(-10, adapter.GetCoreMessage(contents, name));
  EXPECT_EQ(-10, adapter.SendCoreMessage("<x/>", "x"));
}

TEST_F(CCoreAdapterTest, InitFailsWithoutTheConfigurationFile) {
  std::filesystem::remove(WorkFolder() + "/dvapp.config");
  EXPECT_EQ(-1, adapter.Init(ChannelRoot().c_str()));
  EXPECT_FALSE(adapter.initialised);
}

TEST_F(CCoreAdapterTest, RequestsOfAnyTypeCaseAreTakenAndOthersDropped) {
  ASSERT_EQ(1, adapter.Init(ChannelRoot().c_str()));
  SendToWizard("<Request name=\"Wrong\" type=\"DvUi\"/>");
  SendToWizard("<Request name=\"Longer\" type=\"DvUiCommunications\"/>");  // the whole type counts
  SendToWizard("<Other name=\"NoRequest\" type=\"DvUiCommunication\"/>");
  SendToWizard("<Request name=\"InitializeUI\" type=\"dvuicommunication\"> </Request>");
  SendToWizard("<Response name=\"Answer\" type=\"DvUiCommunication\"/>");
  CountedString contents;
  CountedString name;
  ASSERT_EQ(1, Receive(contents, name));
  EXPECT_STREQ("InitializeUI", name.CStr());
  EXPECT_TRUE(Contains(contents.CStr(), "<Request name=\"InitializeUI\""));  // the whole text
  ASSERT_EQ(1, Receive(contents, name));
  EXPECT_STREQ("Answer", name.CStr());  // a Response when there is no Request
  EXPECT_TRUE(Contains(LogText(), "Invalid message type :DvUi. Expected :DvUiCommunication"));
  EXPECT_TRUE(Contains(LogText(), "Invalid message type :DvUiCommunications. Expected :DvUiCommunication"));
  EXPECT_TRUE(Contains(LogText(), "CoreAdapter::GetCoreMessage: Exception while parsing message"));
}

TEST_F(CCoreAdapterTest, ALongRequestGrowsTheBufferToTheSizeTheChannelNeeds) {
  ASSERT_EQ(1, adapter.Init(ChannelRoot().c_str()));
  const std::string padding(9000, 'x');
  SendToWizard("<Request name=\"Big\" type=\"DvUiCommunication\">" + padding + "</Request>");
  CountedString contents;
  CountedString name;
  ASSERT_EQ(1, Receive(contents, name));
  EXPECT_STREQ("Big", name.CStr());
  EXPECT_TRUE(Contains(contents.CStr(), padding));
  const std::string needed = "have:needed8192:" + std::to_string(contents.length + 1);
  EXPECT_TRUE(Contains(LogText(), needed)) << needed;
}

// A channel end that hands out prepared messages by the channel's buffer
// rule (the size needed, message length + 1, is returned also when the
// buffer is too small, and the message then stays) and notes every buffer
// size it was offered; an empty message stands for a channel that throws.
// Only messages that are taken whole end the wait.
class PreparedChannelAdapter : public CCoreAdapter {
 public:
  explicit PreparedChannelAdapter(std::vector<std::string> messages) : messages(std::move(messages)) {
    initialised = true;
  }
  int ReceiveChannelMessage(char* buffer, int length, int /*flag*/) override {
    offered.push_back(length);
    // A wait that makes no progress fails the test instead of hanging it.
    if (messages.empty() || offered.size() > 8) throw std::runtime_error("no progress");
    if (messages.front().empty()) throw std::runtime_error("channel failure");
    const int needed = static_cast<int>(messages.front().size()) + 1;
    if (needed > length) return needed;
    std::memcpy(buffer, messages.front().c_str(), static_cast<std::size_t>(needed));
    messages.erase(messages.begin());
    return needed;
  }
  std::vector<int> offered;

 private:
  std::vector<std::string> messages;
};

// A UI request of exactly that many characters.
std::string RequestOfLength(std::size_t length) {
  const std::string start = "<Request name=\"Sized\" type=\"DvUiCommunication\">";
  const std::string end = "</Request>";
  return start + std::string(length - start.size() - end.size(), 'x') + end;
}

TEST_F(CCoreAdapterTest, TheFirstBufferHoldsAMessageOf8191CharactersAndGrowsByExactlyWhatIsNeeded) {
  const struct {
    std::size_t length;
    std::vector<int> offered;
    bool grows;
  } cases[] = {
      {8191, {8192}, false},
      {8192, {8192, 8193}, true},
      {20000, {8192, 20001}, true},
  };
  for (const auto& c : cases) {
    const std::string message = RequestOfLength(c.length);
    PreparedChannelAdapter channel({message});
    CountedString contents;
    CountedString name;
    ASSERT_EQ(1, channel.GetCoreMessage(contents, name)) << c.length;
    EXPECT_EQ(message, contents.CStr()) << c.length;
    EXPECT_STREQ("Sized", name.CStr());
    EXPECT_EQ(c.offered, channel.offered) << c.length;
    const std::string grew = "have:needed8192:" + std::to_string(c.length + 1) + "\r\n";
    EXPECT_EQ(c.grows, Contains(LogText(), grew)) << c.length;
  }
}

TEST_F(CCoreAdapterTest, AChannelThatThrowsWhileWaitingEndsTheWaitWithMinus200) {
  PreparedChannelAdapter channel({""});
  CountedString contents = "old";
  CountedString name = "old";
  EXPECT_EQ(-200, channel.GetCoreMessage(contents, name));
  EXPECT_EQ(0, contents.length);
  EXPECT_EQ(0, name.length);
  EXPECT_TRUE(Contains(LogText(), "\nCoreAdapter::GetCoreMessage: Exception while waiting for message"));
}

TEST_F(CCoreAdapterTest, RepliesReachTheEngineAsRequests) {
  ASSERT_EQ(1, adapter.Init(ChannelRoot().c_str()));
  EXPECT_EQ(1, adapter.SendCoreMessage(kInitializeReply, "InitializeUI"));
  const std::string received = ReceiveAtEngine();
  EXPECT_TRUE(Contains(received, "<Response name=\"InitializeUI\"")) << received;
}

TEST_F(CCoreAdapterTest, WaitEndsWhenTheEngineWatchSaysItIsGone) {
  ASSERT_EQ(1, adapter.Init(ChannelRoot().c_str()));
  int asked = 0;
  adapter.SetEngineWatch([&asked] { return ++asked == 5; });
  CountedString contents = "old";
  CountedString name = "old";
  EXPECT_EQ(CCoreAdapter::kEngineEnded, adapter.GetCoreMessage(contents, name));
  EXPECT_EQ(5, asked);
  EXPECT_EQ(0, contents.length);
  EXPECT_EQ(0, name.length);
}

}  // namespace
