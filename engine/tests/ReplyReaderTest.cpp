#include "engine/ReplyReader.h"

#include <string>

#include <gtest/gtest.h>

#include "common/LogFile.h"
#include "common/UiReplyText.h"

namespace {

class ReplyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { globalLog.Open("/dev/null", 0, false); }
};

// A ProductSelection as the product screen writes it.
CountedString ProductSelection(const CountedString& children) {
  return UiReplyText::ProductSelection(UiReplyText::EchoBlock("Product", children));
}

TEST_F(ReplyReaderTest, ProductCodeNameIsTheLastCodeNameOfTheFirstProduct) {
  CountedString codeName("old");
  bool has = false;
  const CountedString reply =
      ProductSelection(UiReplyText::EchoElement("CodeName", "a") + UiReplyText::EchoElement("Installer", "rm -rf /") +
                       UiReplyText::EchoElement("CodeName", "b & c"));
  EXPECT_EQ(ReplyReader::ProductCodeName(reply, codeName, has), 1);
  EXPECT_TRUE(has);
  EXPECT_STREQ(codeName.CStr(), "b & c");
}

TEST_F(ReplyReaderTest, ProductSelectionWithoutProductOrCodeName) {
  CountedString codeName("old");
  bool has = true;
  // The tool screen's Back: the product's own elements without a Product element.
  EXPECT_EQ(ReplyReader::ProductCodeName(UiReplyText::ProductSelection(UiReplyText::EchoElement("CodeName", "a")),
                                         codeName, has),
            ReplyReader::kNoProduct);
  EXPECT_STREQ(codeName.CStr(), "old");
  EXPECT_EQ(ReplyReader::ProductCodeName(ProductSelection(UiReplyText::EchoElement("DisplayName", "x")), codeName, has),
            1);
  EXPECT_FALSE(has);
  EXPECT_STREQ(codeName.CStr(), "old");
  EXPECT_EQ(ReplyReader::ProductCodeName("<Request", codeName, has), ReplyReader::kProductNotReadable);
}

TEST_F(ReplyReaderTest, ProductInstallTextEchoesEveryChildWithItsFirstValueOnly) {
  CountedString text("stale");
  const CountedString reply =
      ProductSelection(UiReplyText::EchoElement("CodeName", "a<b") + UiReplyText::EchoElement("Empty", "") +
                       UiReplyText::EchoBlock("InstalledInfo", UiReplyText::EchoElement("Version", "1.0")));
  EXPECT_EQ(ReplyReader::ProductInstallText(reply, text), 1);
  // InstalledInfo's first child node is the line break before its Version.
  EXPECT_STREQ(text.CStr(), "<CodeName>a&lt;b</CodeName>\n<Empty></Empty>\n<InstalledInfo>\n</InstalledInfo>\n");
  EXPECT_EQ(ReplyReader::ProductInstallText(UiReplyText::ProductSelection(""), text), ReplyReader::kEchoNotReadable);
  EXPECT_STREQ(text.CStr(), "");
}

TEST_F(ReplyReaderTest, EchoOfManyChildrenKeepsTheirOrder) {
  CountedString children;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "E" + std::to_string(i);
    children += UiReplyText::EchoElement(name.c_str(), std::to_string(i).c_str());
    expected += "<" + name + ">" + std::to_string(i) + "</" + name + ">\n";
  }
  CountedString text;
  ASSERT_EQ(ReplyReader::ProductInstallText(ProductSelection(children), text), 1);
  EXPECT_EQ(std::string(text.CStr()), expected);
  ASSERT_EQ(ReplyReader::ToolInstallText(ProductSelection(UiReplyText::EchoBlock("Tool", children)), text), 1);
  EXPECT_EQ(std::string(text.CStr()), "<Tool>" + expected + "</Tool>\n");
  // A product without children echoes nothing, and that is no failure.
  text = "stale";
  EXPECT_EQ(ReplyReader::ProductInstallText(ProductSelection(""), text), 1);
  EXPECT_STREQ(text.CStr(), "");
}

// A reply may be XML 1.1, which carries control characters as references,
// and may hold nodes of any kind: the notice echoes elements only, and only
// characters that XML 1.0 carries, so the user interface can always read it.
TEST_F(ReplyReaderTest, EchoHoldsElementsOnlyAndCharactersXml10Carries) {
  const CountedString reply(
      "<?xml version=\"1.1\"?><Drovanquist><ChannelMessage><Request name=\"ProductSelection\" "
      "type=\"DvUiCommunication\"><ProductConfiguration><Product><CodeName>a&#x1;b</CodeName>"
      "<![CDATA[<Fake>x</Fake>]]><?Installer evil?><Tool><?CodeName y?><CodeName>t&#x1b;</CodeName></Tool>"
      "</Product></ProductConfiguration></Request></ChannelMessage></Drovanquist>");
  CountedString text;
  ASSERT_EQ(ReplyReader::ProductInstallText(reply, text), 1);
  // The value of an element is its first child's, whatever its kind.
  EXPECT_STREQ(text.CStr(), "<CodeName>ab</CodeName>\n<Tool>y</Tool>\n");
  ASSERT_EQ(ReplyReader::ToolInstallText(reply, text), 1);
  EXPECT_STREQ(text.CStr(), "<CodeName>ab</CodeName>\n<Tool><CodeName>t</CodeName>\n</Tool>\n");
}

CountedString ToolSelection(bool withPath, const char* path, const CountedString& toolChildren) {
  return UiReplyText::ToolSelection(withPath, path, UiReplyText::EchoElement("CodeName", "alpha"),
                                    UiReplyText::EchoBlock("Tool", toolChildren));
}

TEST_F(ReplyReaderTest, ToolChoiceTakesTheToolCodeNameAndTheSaveFolder) {
  CountedString codeName("old"), path("previous");
  bool hasPath = false;
  EXPECT_EQ(ReplyReader::ToolChoice(ToolSelection(true, "/out dir", UiReplyText::EchoElement("CodeName", "kit") +
                                                                         UiReplyText::EchoElement("Installer", "evil")),
                                    codeName, hasPath, path),
            1);
  EXPECT_STREQ(codeName.CStr(), "kit");
  EXPECT_TRUE(hasPath);
  EXPECT_STREQ(path.CStr(), "/out dir");

  EXPECT_EQ(ReplyReader::ToolChoice(ToolSelection(false, "", UiReplyText::EchoElement("CodeName", "agent")), codeName,
                                    hasPath, path),
            1);
  EXPECT_STREQ(codeName.CStr(), "agent");
  EXPECT_FALSE(hasPath);
  EXPECT_STREQ(path.CStr(), "/out dir");  // kept for the caller to decide

  // An empty save folder names no folder.
  EXPECT_EQ(ReplyReader::ToolChoice(ToolSelection(true, "", UiReplyText::EchoElement("CodeName", "kit")), codeName,
                                    hasPath, path),
            1);
  EXPECT_FALSE(hasPath);
}

TEST_F(ReplyReaderTest, ToolChoiceWithoutToolOrConfiguration) {
  CountedString codeName("old"), path;
  bool hasPath = true;
  EXPECT_EQ(ReplyReader::ToolChoice(UiReplyText::ToolSelection(false, "", "", ""), codeName, hasPath, path), 1);
  EXPECT_STREQ(codeName.CStr(), "");
  EXPECT_FALSE(hasPath);
  EXPECT_EQ(ReplyReader::ToolChoice(UiReplyText::ProductSelection(""), codeName, hasPath, path),
            ReplyReader::kToolNotReadable);
  EXPECT_EQ(ReplyReader::ToolChoice("not xml", codeName, hasPath, path), ReplyReader::kToolNotReadable);
}

TEST_F(ReplyReaderTest, ToolInstallTextEchoesProductElementsAndTheTool) {
  CountedString text;
  EXPECT_EQ(ReplyReader::ToolInstallText(
                ToolSelection(true, "/x", UiReplyText::EchoElement("CodeName", "kit") +
                                              UiReplyText::EchoElement("DisplayName", "Kit & more")),
                text),
            1);
  EXPECT_STREQ(text.CStr(),
               "<CodeName>alpha</CodeName>\n<Tool><CodeName>kit</CodeName>\n<DisplayName>Kit &amp; more</DisplayName>\n"
               "</Tool>\n");
  EXPECT_EQ(ReplyReader::ToolInstallText(UiReplyText::ProductSelection(""), text), ReplyReader::kEchoNotReadable);
  EXPECT_STREQ(text.CStr(), "");
}

}  // namespace
