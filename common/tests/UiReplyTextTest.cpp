/*
 * Pins each reply that the user interface builds to an exact text, including newlines and
 * escaping. The echo blocks are built first from EchoElement and EchoBlock and then passed into
 * ProductSelection and ToolSelection. The expected texts therefore also fix how those nested
 * pieces sit inside the outer request.
 */
#include "common/UiReplyText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Golden {
  const char* what;
  CountedString built;
  std::string expected;
};

// Every reply of the user interface, byte for byte.
TEST(UiReplyTextTest, RepliesAreExactTexts) {
  // InstalledInfo is nested inside the Product echo below, so the ProductSelection text checks a
  // block within a block; the empty SupportType value still yields an open and close tag pair.
  CountedString installed = UiReplyText::EchoBlock(
      "InstalledInfo", UiReplyText::EchoElement("Version", "1.0") + UiReplyText::EchoElement("SupportType", ""));
  // DisplayName carries "&", "<" and ">" to show that echoed values are escaped: "Q & <A>" must
  // come out as "Q &amp; &lt;A&gt;".
  CountedString productEcho = UiReplyText::EchoBlock(
      "Product", UiReplyText::EchoElement("CodeName", "QM") + UiReplyText::EchoElement("DisplayName", "Q & <A>") +
                     installed);
  // A bare run of elements with no enclosing block; in the "from Back" case it lands directly
  // inside ProductConfiguration with no Product wrapper, and in ToolSelection it sits between
  // blank lines inside Product.
  CountedString own = UiReplyText::EchoElement("CodeName", "QM") + UiReplyText::EchoElement("Version", "2.0");
  CountedString toolEcho =
      UiReplyText::EchoBlock("Tool", UiReplyText::EchoElement("CodeName", "T1") +
                                         UiReplyText::EchoElement("ToolType", "File"));
  // The two ToolSelection cases differ only in the first argument. With true, the save path
  // appears as an escaped ToolSavePath element; with false, the path "/ignored" is left out
  // entirely.
  const Golden cases[] = {
      {"InitializeUI response", UiReplyText::InitializeUiResponse(),
       "<Drovanquist><ChannelMessage><Response name=\"InitializeUI\" type=\"DvUiCommunication\"></Response>"
       "</ChannelMessage></Drovanquist>"},
      {"ProductSelection", UiReplyText::ProductSelection(productEcho),
       "<Drovanquist><ChannelMessage>\n<Request name=\"ProductSelection\" type=\"DvUiCommunication\">\n"
       "<ProductConfiguration>\n<Product>\n<CodeName>QM</CodeName>\n<DisplayName>Q &amp; &lt;A&gt;</DisplayName>"
       "\n<InstalledInfo>\n<Version>1.0</Version>\n<SupportType></SupportType>\n</InstalledInfo>\n</Product>"
       "</ProductConfiguration>\n</Request>\n</ChannelMessage></Drovanquist>"},
      {"ProductSelection from Back", UiReplyText::ProductSelection(own),
       "<Drovanquist><ChannelMessage>\n<Request name=\"ProductSelection\" type=\"DvUiCommunication\">\n"
       "<ProductConfiguration>\n<CodeName>QM</CodeName>\n<Version>2.0</Version></ProductConfiguration>\n"
       "</Request>\n</ChannelMessage></Drovanquist>"},
      {"ToolSelection to save", UiReplyText::ToolSelection(true, "/home/u/a&b", own, toolEcho),
       "<Drovanquist><ChannelMessage>\n<Request name=\"ToolSelection\" type=\"DvUiCommunication\">\n"
       "<ToolConfiguration>\n<ToolSavePath>/home/u/a&amp;b</ToolSavePath>\n<Product>\n"
       "\n<CodeName>QM</CodeName>\n<Version>2.0</Version>\n\n<Tool>\n<CodeName>T1</CodeName>\n"
       "<ToolType>File</ToolType>\n</Tool>\n</Product>\n</ToolConfiguration>\n</Request>\n"
       "</ChannelMessage></Drovanquist>"},
      {"ToolSelection to install", UiReplyText::ToolSelection(false, "/ignored", own, toolEcho),
       "<Drovanquist><ChannelMessage>\n<Request name=\"ToolSelection\" type=\"DvUiCommunication\">\n"
       "<ToolConfiguration>\n<Product>\n"
       "\n<CodeName>QM</CodeName>\n<Version>2.0</Version>\n\n<Tool>\n<CodeName>T1</CodeName>\n"
       "<ToolType>File</ToolType>\n</Tool>\n</Product>\n</ToolConfiguration>\n</Request>\n"
       "</ChannelMessage></Drovanquist>"},
      {"LaunchErrorOk", UiReplyText::LaunchErrorOk("Install has exited ", "You may install at a later time."),
       "<Drovanquist><ChannelMessage>\n<Request name=\"LaunchErrorOk\" type=\"DvUiCommunication\">\n"
       "<LaunchInformation>\n<Message>Install has exited </Message>\n<Error>You may install at a later time."
       "</Error>\n</LaunchInformation>\n</Request>\n</ChannelMessage></Drovanquist>"},
      {"ToolSelectionDone", UiReplyText::ToolSelectionDone(),
       "<Drovanquist><ChannelMessage>\n<Request name=\"ToolSelectionDone\" type=\"DvUiCommunication\"></Request>\n"
       "</ChannelMessage></Drovanquist>"},
      {"UIShutdownInput", UiReplyText::UIShutdownInput(),
       "<Drovanquist><ChannelMessage>\n<Request name=\"UIShutdownInput\" type=\"DvUiCommunication\">\n"
       "<ShutdownInformation>\n<CurrentScreen>current screen name - just for tracking</CurrentScreen>"
       "</ShutdownInformation>\n</Request>\n</ChannelMessage></Drovanquist>"},
  };
  // CStr is copied into a std::string so that a mismatch prints both full texts, labelled with the
  // case name.
  for (const Golden& c : cases) EXPECT_EQ(c.expected, std::string(c.built.CStr())) << c.what;
}

}  // namespace
