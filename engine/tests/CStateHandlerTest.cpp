#include "engine/CStateHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/LogFile.h"
#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class CStateHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { handler.SetStateDirectory(StateDirectory().c_str()); }
  std::string StateDirectory() const { return scratch.Path().string(); }
  std::string StateFile() const { return scratch / "StateDetail.info"; }

  testsupport::ScratchFolder scratch;
  CStateHandler handler;
};

// A tool list as the engine saves it: XML built from escaped values, with CR LF
// line breaks and a "%" that must not be taken as formatting.
const char* const kToolList =
    "<Product>\r\n<CodeName>QM</CodeName>\r\n<Tool type=\"Save\">\r\n<DisplayName>50% &amp; more</DisplayName>"
    "\r\n</Tool></Product>";

TEST_F(CStateHandlerTest, SavedFileIsTheExactTextWithEscapedValues) {
  handler.SetWakeupState("ToolDisplay");
  EXPECT_FALSE(handler.HasState());
  ASSERT_EQ(0, handler.SaveState(kToolList));
  EXPECT_TRUE(handler.HasState());
  EXPECT_EQ(
      "<SavedState>\r\n\r\n<WakeupState>ToolDisplay</WakeupState>\r\n<StateDetail>\r\n"
      "&lt;Product&gt;\r\n&lt;CodeName&gt;QM&lt;/CodeName&gt;\r\n&lt;Tool type=&quot;Save&quot;&gt;\r\n"
      "&lt;DisplayName&gt;50% &amp;amp; more&lt;/DisplayName&gt;\r\n&lt;/Tool&gt;&lt;/Product&gt;"
      "\r\n</StateDetail>\r\n</SavedState>",
      ReadFile(StateFile()));

  handler.SetWakeupState("ProductDisplay");
  ASSERT_EQ(0, handler.SaveState("Test"));
  EXPECT_EQ(
      "<SavedState>\r\n\r\n<WakeupState>ProductDisplay</WakeupState>\r\n<StateDetail>\r\nTest\r\n</StateDetail>"
      "\r\n</SavedState>",
      ReadFile(StateFile()));
}

TEST_F(CStateHandlerTest, DetailSurvivesTheRoundTripInANewProcess) {
  handler.SetWakeupState("ToolDisplay");
  const std::string detail = "a & b < c > d \"e\" 'f' 50%\r\nnext line";
  ASSERT_EQ(0, handler.SaveState(detail.c_str()));

  CStateHandler next;  // as in the engine started after the reboot
  next.SetStateDirectory(StateDirectory().c_str());
  ASSERT_TRUE(next.HasState());
  CountedString loaded;
  ASSERT_EQ(0, next.LoadState(loaded));
  // The parser gives line breaks as "\n"; the breaks around the detail stay.
  EXPECT_EQ("\na & b < c > d \"e\" 'f' 50%\nnext line\n", std::string(loaded.CStr()));

  // The wake state is read once: deleting the file does not lose it.
  next.RemoveStateFile();
  EXPECT_FALSE(next.HasState());
  CountedString wake;
  EXPECT_EQ(0, next.GetWakeupState(wake));
  EXPECT_STREQ("ToolDisplay", wake.CStr());
}

TEST_F(CStateHandlerTest, ToolListDetailComesBackAsSaved) {
  handler.SetWakeupState("ToolDisplay");
  ASSERT_EQ(0, handler.SaveState(kToolList));
  CStateHandler next;
  next.SetStateDirectory(StateDirectory().c_str());
  CountedString wake;
  EXPECT_EQ(0, next.GetWakeupState(wake));  // loads the file on first use
  EXPECT_STREQ("ToolDisplay", wake.CStr());
  CountedString loaded;
  ASSERT_EQ(0, next.LoadState(loaded));
  std::string expected = std::string("\r\n") + kToolList + "\r\n";
  for (std::size_t pos; (pos = expected.find("\r\n")) != std::string::npos;) expected.erase(pos, 1);
  EXPECT_EQ(expected, std::string(loaded.CStr()));
}

TEST_F(CStateHandlerTest, DetailWrittenAsRawXmlIsReadAsItStands) {
  WriteFile(StateFile(),
            "<SavedState>\r\n\r\n<WakeupState>ToolDisplay</WakeupState>\r\n<StateDetail>\r\n"
            "<Product><CodeName>A&amp;B</CodeName></Product>\r\n</StateDetail>\r\n</SavedState>");
  CountedString loaded;
  ASSERT_EQ(0, handler.LoadState(loaded));
  EXPECT_STREQ("\n<Product><CodeName>A&amp;B</CodeName></Product>\n", loaded.CStr());
}

TEST_F(CStateHandlerTest, UnusableStateFileGivesAFreshStartAndIsDeleted) {
  struct Case {
    const char* what;
    const char* content;
  } cases[] = {
      {"not well-formed", "<SavedState>\r\n\r\n<WakeupState>ToolDisplay</WakeupState>\r\n<StateDetail>"},
      {"markup in a value", "<SavedState><WakeupState>ToolDisplay</WakeupState><StateDetail>a & b</StateDetail>"
                            "</SavedState>"},
      {"unknown wake state", "<SavedState><WakeupState>Elsewhere</WakeupState></SavedState>"},
      {"wake state in other letter case", "<SavedState><WakeupState>tooldisplay</WakeupState></SavedState>"},
      {"empty wake state", "<SavedState><WakeupState></WakeupState><StateDetail>x</StateDetail></SavedState>"},
      {"no wake state", "<SavedState><StateDetail>x</StateDetail></SavedState>"},
      {"empty file", ""},
      {"external entity", "<!DOCTYPE s [<!ENTITY e SYSTEM \"/etc/hostname\">]><SavedState><WakeupState>&e;"
                          "</WakeupState></SavedState>"},
  };
  std::string deep = "<SavedState><WakeupState>ToolDisplay</WakeupState><StateDetail>";
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  for (int i = 0; i < 100000; ++i) deep += "</d>";
  deep += "</StateDetail></SavedState>";
  for (const Case& c : cases) {
    WriteFile(StateFile(), c.content);
    CStateHandler fresh;
    fresh.SetStateDirectory(StateDirectory().c_str());
    CountedString detail = "untouched";
    EXPECT_EQ(-1, fresh.LoadState(detail)) << c.what;
    EXPECT_STREQ("untouched", detail.CStr()) << c.what;
    EXPECT_FALSE(platform::PathExists(StateFile())) << c.what;
    CountedString wake = "stale";
    EXPECT_EQ(0, fresh.GetWakeupState(wake));
    EXPECT_EQ(0, wake.length) << c.what;
  }
  // A file nested as deep as that is refused, not followed to the bottom:
  // the next start finds it gone.
  WriteFile(StateFile(), deep);
  CStateHandler fresh;
  fresh.SetStateDirectory(StateDirectory().c_str());
  CountedString detail = "untouched";
  EXPECT_EQ(-1, fresh.LoadState(detail));
  EXPECT_STREQ("untouched", detail.CStr());
  EXPECT_FALSE(platform::PathExists(StateFile()));
}

TEST_F(CStateHandlerTest, MissingFileAndUnwritableFolder) {
  CountedString detail;
  EXPECT_EQ(-1, handler.LoadState(detail));
  EXPECT_EQ(0, handler.RemoveStateFile());  // nothing there: nothing happens

  CStateHandler nowhere;
  nowhere.SetStateDirectory((scratch / "missing/Logs").c_str());
  nowhere.SetWakeupState("ProductDisplay");
  EXPECT_EQ(-1, nowhere.SaveState("Test"));
  EXPECT_FALSE(nowhere.HasState());
}

// A state file that cannot be deleted would be resumed by the next start: the
// log says so. (A folder in its place cannot be unlinked, even by root.)
TEST_F(CStateHandlerTest, AStateFileThatCannotBeDeletedIsLogged) {
  ASSERT_EQ(1, globalLog.Open((scratch / "dvcore.log").c_str(), 1000, true));
  platform::CreateDirectories(StateFile() + "/inside");
  EXPECT_EQ(0, handler.RemoveStateFile());
  EXPECT_TRUE(platform::PathExists(StateFile()));
  EXPECT_NE(std::string::npos,
            ReadFile(scratch / "dvcore.log").find("CStateHandler::RemoveStateFile() - cannot delete " + StateFile()));

  // Deleted or never there: no such line.
  std::filesystem::remove_all(StateFile());
  WriteFile(StateFile(), "x");
  EXPECT_EQ(0, handler.RemoveStateFile());
  EXPECT_EQ(0, handler.RemoveStateFile());
  EXPECT_FALSE(platform::PathExists(StateFile()));
  const std::string log = ReadFile(scratch / "dvcore.log");
  EXPECT_EQ(log.find("cannot delete"), log.rfind("cannot delete"));
  globalLog.Open((scratch / "closed/dvcore.log").c_str(), 0, false);
}

// A state folder that is not this user's own (another user's "Logs" in a log
// base shared by every user): the state file found there is neither read nor
// deleted, and none is written there.
TEST_F(CStateHandlerTest, AStateFolderThatIsNotOwnIsLeftAlone) {
  const std::string theirs =
      "<SavedState>\r\n\r\n<WakeupState>ToolDisplay</WakeupState>\r\n<StateDetail>\r\nTheirs\r\n</StateDetail>"
      "\r\n</SavedState>";
  WriteFile(StateFile(), theirs);
  CStateHandler refused;
  refused.SetStateDirectory(StateDirectory().c_str(), false);
  EXPECT_FALSE(refused.HasState());
  CountedString detail;
  EXPECT_EQ(-1, refused.LoadState(detail));
  CountedString wake;
  EXPECT_EQ(0, refused.GetWakeupState(wake));
  EXPECT_EQ(0, wake.length);
  refused.SetWakeupState("ProductDisplay");
  EXPECT_EQ(-1, refused.SaveState("Mine"));
  EXPECT_EQ(0, refused.RemoveStateFile());
  EXPECT_EQ(theirs, ReadFile(StateFile()));
}

TEST_F(CStateHandlerTest, GetTagValueResults) {
  CountedString value = "stale";
  EXPECT_EQ(-1, handler.GetTagValue("WakeupState", value));  // nothing loaded
  EXPECT_EQ(0, value.length);
  WriteFile(StateFile(),
            "<SavedState><WakeupState>ProductDisplay</WakeupState><Empty/><Lined>\nx<b/></Lined></SavedState>");
  CountedString detail;
  ASSERT_EQ(0, handler.LoadState(detail));
  EXPECT_EQ(0, handler.GetTagValue("WakeupState", value));
  EXPECT_STREQ("ProductDisplay", value.CStr());
  EXPECT_EQ(-2, handler.GetTagValue("StateDetail", value));
  EXPECT_EQ(-3, handler.GetTagValue("Empty", value));
  EXPECT_EQ(0, handler.GetTagValue("Lined", value));
  EXPECT_STREQ("\nx", value.CStr());  // the first child node only
  EXPECT_EQ(0, detail.length);        // no StateDetail element: no detail
}

}  // namespace
