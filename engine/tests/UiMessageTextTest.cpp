/*
 * Checks the texts UiMessageText builds for the UI channel. List pieces and whole requests are
 * first compared byte for byte against golden strings. The same texts, and replies from
 * UiReplyText, are then parsed with DomHelper. The parse checks show that values holding markup
 * characters come back intact, and that each message carries its name and the type
 * "DvUiCommunication". The golden texts also pin the line breaks of each request: some use "\r\n",
 * others "\n", and InitializeUI opens with a single space.
 */
#include "engine/UiMessageText.h"

#include <gtest/gtest.h>

#include <string>

#include "common/DomHelper.h"
#include "common/UiMessageNames.h"
#include "common/UiReplyText.h"

namespace {

// One golden case: a label shown when the case fails, the text the builder made, and the exact
// text it must equal.
struct Golden {
  const char* what;
  CountedString built;
  std::string expected;
};

// A message element that ProductDisplayRequest copies through unchanged, so its "\r\n" and double
// spaces must reappear byte for byte in the expected text.
const char* const kWelcome =
    "<Message>Thank you for your interest in Quenmark:  \r\n Please click the Next button to start the "
    "installation.</Message>";

// A product list as the media configuration gives it: one installed product
// whose name holds markup characters, one product with tools of which some are installed.
CountedString FixtureProductList() {
  // Built only from the builder's own pieces, so the first test pins their output and later cases
  // can splice FixtureProductList().CStr() into expected texts; ListElement puts its separator
  // before the element, while InstalledInfoElement adds none.
  return "<Product>" + UiMessageText::ListElement("\n", "CodeName", "QM1") +
         UiMessageText::ListElement("\n", "DisplayName", "Quenmark <Tools> & more") +
         UiMessageText::InstalledInfoElement("9.1") + "</Product><Product>" +
         UiMessageText::ListElement("\n", "CodeName", "QM2") + UiMessageText::InstalledInfoElement("3.0 (partial)") +
         "</Product>";
}

// Element text escapes &, < and >, and attribute values also escape the double quote.
TEST(UiMessageTextTest, ListPiecesEscapeTheirValues) {
  // InstalledInfoElement fills only Version and always writes SupportType and SupportStatus as
  // empty elements.
  EXPECT_EQ(
      "<Product>\n<CodeName>QM1</CodeName>\n<DisplayName>Quenmark &lt;Tools&gt; &amp; more</DisplayName>"
      "<InstalledInfo><Version>9.1</Version><SupportType></SupportType><SupportStatus></SupportStatus>"
      "</InstalledInfo></Product><Product>\n<CodeName>QM2</CodeName><InstalledInfo><Version>3.0 (partial)"
      "</Version><SupportType></SupportType><SupportStatus></SupportStatus></InstalledInfo></Product>",
      std::string(FixtureProductList().CStr()));
  // A tool entry is "\r\n<Tool", the escaped type attribute, ">", the children, "\r\n", the
  // installed info, then "</Tool>"; here the installed info is "", so "\r\n</Tool>" follows the
  // CodeName line.
  EXPECT_EQ("\r\n<Tool type=\"Save &amp; &quot;keep&quot;\">\r\n<CodeName>T</CodeName>\r\n</Tool>",
            std::string(UiMessageText::ToolListEntry("Save & \"keep\"",
                                                     UiMessageText::ListElement("\r\n", "CodeName", "T"), "")
                            .CStr()));
  // An empty type leaves the type attribute out altogether, and empty children put the "\r\n"
  // straight after "<Tool>".
  EXPECT_EQ("\r\n<Tool>\r\n<InstalledInfo><Version>1</Version><SupportType></SupportType><SupportStatus>"
            "</SupportStatus></InstalledInfo></Tool>",
            std::string(UiMessageText::ToolListEntry("", "", UiMessageText::InstalledInfoElement("1")).CStr()));
}

// Every request of the engine, byte for byte.
TEST(UiMessageTextTest, RequestsAreExactTexts) {
  // One product holding one tool entry, used as the list of the ToolDisplay request.
  CountedString toolList = "<Product>" + UiMessageText::ListElement("\r\n", "CodeName", "QM2") +
                           UiMessageText::ToolListEntry("Save", UiMessageText::ListElement("\r\n", "CodeName", "T1"),
                                                        "") +
                           "</Product>";
  // ChildLine gives "<name>escaped value</name>\n", as the expected text shows for "A&B" becoming
  // "A&amp;B"; the value "\n" shows that a bare line break is kept as it is.
  CountedString productText = UiMessageText::ChildLine("CodeName", "QM1") +
                              UiMessageText::ChildLine("DisplayName", "A&B") +
                              UiMessageText::ChildLine("InstalledInfo", "\n");
  // ToolBlock wraps its lines as "<Tool>...</Tool>\n", and the whole text is placed after
  // "<Product>\n" in the request.
  CountedString toolText = UiMessageText::ChildLine("CodeName", "QM2") +
                           UiMessageText::ToolBlock(UiMessageText::ChildLine("CodeName", "T1") +
                                                    UiMessageText::ChildLine("Installer", "setup.msi"));
  // The expected texts show the layouts. ProductDisplay is the message, "\r\n", the list, "\r\n",
  // the event part, then "\r\n</ProductConfiguration>", so an empty list or event still leaves its
  // "\r\n" and gives "\r\n\r\n". ProductInstallationStart is "<Product>", the lines, "\n", the
  // installed info, then "</Product>". FinishEventPart("") writes only the Finish event, and a
  // non-empty text adds an escaped FinishMessagePath. ToolSaveError escapes the folder inside an
  // Error text that holds "\r\n" breaks.
  const Golden cases[] = {
      {"InitializeUI", UiMessageText::InitializeUiRequest(),
       " <Request name=\"InitializeUI\" type=\"DvUiCommunication\"> </Request>"},
      {"ProductDisplay welcome", UiMessageText::ProductDisplayRequest(kWelcome, FixtureProductList(), ""),
       "\r\n<Request name=\"ProductDisplay\" type=\"DvUiCommunication\">\r\n<ProductConfiguration>\r\n" +
           std::string(kWelcome) + "\r\n" + FixtureProductList().CStr() +
           "\r\n\r\n</ProductConfiguration>\r\n</Request>"},
      {"ProductDisplay without products, finish",
       UiMessageText::ProductDisplayRequest("<Message></Message>", "", UiMessageText::FinishEventPart("")),
       "\r\n<Request name=\"ProductDisplay\" type=\"DvUiCommunication\">\r\n<ProductConfiguration>\r\n"
       "<Message></Message>\r\n\r\n<Event>Finish</Event>\r\n</ProductConfiguration>\r\n</Request>"},
      {"finish event with custom text", UiMessageText::FinishEventPart("Done <now> & \"then\""),
       "<Event>Finish</Event><FinishMessagePath>Done &lt;now&gt; &amp; &quot;then&quot;</FinishMessagePath>"},
      {"ProductInstallationStart, not installed",
       UiMessageText::ProductInstallationStartRequest(productText, ""),
       "\n<Request name=\"ProductInstallationStart\" type=\"DvUiCommunication\">\n<ProductConfiguration>\n"
       "<Message>Installation Started:  This may take several minutes. Please wait.</Message>\n<Product>"
       "<CodeName>QM1</CodeName>\n<DisplayName>A&amp;B</DisplayName>\n<InstalledInfo>\n</InstalledInfo>\n"
       "\n</Product>\n</ProductConfiguration>\n</Request>"},
      {"ProductInstallationStart, installed",
       UiMessageText::ProductInstallationStartRequest(UiMessageText::ChildLine("CodeName", "QM1"),
                                                      UiMessageText::InstalledInfoElement("9.1")),
       "\n<Request name=\"ProductInstallationStart\" type=\"DvUiCommunication\">\n<ProductConfiguration>\n"
       "<Message>Installation Started:  This may take several minutes. Please wait.</Message>\n<Product>"
       "<CodeName>QM1</CodeName>\n\n<InstalledInfo><Version>9.1</Version><SupportType></SupportType>"
       "<SupportStatus></SupportStatus></InstalledInfo></Product>\n</ProductConfiguration>\n</Request>"},
      {"ToolDisplay",
       UiMessageText::ToolDisplayRequest("<Message>Tool Selection: \r\nPress Next when you are finished.</Message>",
                                         toolList),
       "\r\n<Request name=\"ToolDisplay\" type=\"DvUiCommunication\">\r\n<ToolConfiguration>\r\n"
       "<Message>Tool Selection: \r\nPress Next when you are finished.</Message><Product>\r\n<CodeName>QM2"
       "</CodeName>\r\n<Tool type=\"Save\">\r\n<CodeName>T1</CodeName>\r\n</Tool></Product>\r\n"
       "</ToolConfiguration>\r\n</Request>"},
      {"ToolInstallationStart", UiMessageText::ToolInstallationStartRequest(toolText),
       "\n<Request name=\"ToolInstallationStart\" type=\"DvUiCommunication\">\n<ToolConfiguration>\n"
       "<Message>Installation Started:  This may take several minutes. Please wait.</Message><Product>\n"
       "<CodeName>QM2</CodeName>\n<Tool><CodeName>T1</CodeName>\n<Installer>setup.msi</Installer>\n</Tool>\n"
       "</Product>\n</ToolConfiguration>\n</Request>"},
      {"LaunchError", UiMessageText::LaunchErrorRequest(),
       "\n<Request name=\"LaunchError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n"
       "<Message>Install has exited </Message>\n<Error>You may install at a later time.</Error>\n"
       "</ErrorInformation>\n</Request>"},
      {"ToolSaveError", UiMessageText::ToolSaveErrorRequest("D:\\x"),
       "\n<Request name=\"ToolSaveError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n"
       "<Message>Failed to write file</Message>\n<Error>Setup was unable to write the file to location \r\n"
       "\"D:\\x\". \r\nPlease check that the path exists and you have adequate permission \r\nto perform the "
       "operation.</Error>\n</ErrorInformation>\n</Request>"},
      {"ToolSaveError, folder with markup", UiMessageText::ToolSaveErrorRequest("/m&m/<x>"),
       "\n<Request name=\"ToolSaveError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n"
       "<Message>Failed to write file</Message>\n<Error>Setup was unable to write the file to location \r\n"
       "\"/m&amp;m/&lt;x&gt;\". \r\nPlease check that the path exists and you have adequate permission \r\nto "
       "perform the operation.</Error>\n</ErrorInformation>\n</Request>"},
  };
  // EXPECT_EQ does not stop the loop, so every mismatching case is reported, each with its label.
  for (const Golden& c : cases) EXPECT_EQ(c.expected, std::string(c.built.CStr())) << c.what;
}

// The readers take a value as the value of the element's first child node.
std::string ValueOf(DomHelper& dom, const char* element) {
  // Reads a value the way the readers do: the value of the first child node of the first element
  // with that name in the parsed document.
  return dom.FirstChildValue(DomHelper::FirstElement(dom.Document().get(), element));
}

// Each value goes out escaped and must come back unescaped once parsed, for requests and replies
// alike.
TEST(UiMessageRoundTripTest, ValuesWithMarkupCharactersReachTheReaderIntact) {
  // Holds all five markup characters: &, <, >, the double quote and the apostrophe.
  const char* const kName = "Tools & <More> \"quoted\" it's";
  const char* const kFolder = "/home/u/R&D <new>";
  CountedString productList = "<Product>" + UiMessageText::ListElement("\n", "DisplayName", kName) +
                              UiMessageText::InstalledInfoElement("1.0 & <beta>") + "</Product>";
  // The name passes through ListElement, the version through InstalledInfoElement and the folder
  // through FinishEventPart, so each escaping path is exercised.
  CountedString display = UiMessageText::ProductDisplayRequest("<Message></Message>", productList,
                                                               UiMessageText::FinishEventPart(kFolder));
  DomHelper dom;
  // Parsed between uimsg::kWrapperBegin and uimsg::kWrapperEnd, as the messages are joined for the
  // channel.
  ASSERT_TRUE(dom.ParseText((uimsg::kWrapperBegin + display + uimsg::kWrapperEnd).CStr()));
  EXPECT_EQ(kName, ValueOf(dom, "DisplayName"));
  EXPECT_EQ("1.0 & <beta>", ValueOf(dom, "Version"));
  EXPECT_EQ(kFolder, ValueOf(dom, "FinishMessagePath"));

  // Parsing again into the same DomHelper replaces the document read above.
  ASSERT_TRUE(dom.ParseText(UiMessageText::ToolSaveErrorRequest(kFolder).CStr()));
  // The request holds "\r\n" breaks, but the parsed value has "\n", because XML parsing turns each
  // "\r\n" into "\n".
  EXPECT_EQ(std::string("Setup was unable to write the file to location \n\"") + kFolder +
                "\". \nPlease check that the path exists and you have adequate permission \nto perform the operation.",
            ValueOf(dom, "Error"));

  // A reply echoing a tool's Installer, with the folder as its value, inside a Tool block.
  CountedString toolEcho = UiReplyText::EchoBlock("Tool", UiReplyText::EchoElement("Installer", kFolder));
  // The folder given to ToolSelection comes back as ToolSavePath, as the check below shows; the
  // name is echoed in a DisplayName element.
  ASSERT_TRUE(dom.ParseText(UiReplyText::ToolSelection(true, kFolder, UiReplyText::EchoElement("DisplayName", kName),
                                                       toolEcho)
                                .CStr()));
  EXPECT_EQ(kFolder, ValueOf(dom, "ToolSavePath"));
  EXPECT_EQ(kFolder, ValueOf(dom, "Installer"));
  EXPECT_EQ(kName, ValueOf(dom, "DisplayName"));

  // The first argument comes back as the Message value and the second as the Error value.
  ASSERT_TRUE(dom.ParseText(UiReplyText::LaunchErrorOk(kName, kFolder).CStr()));
  EXPECT_EQ(kName, ValueOf(dom, "Message"));
  EXPECT_EQ(kFolder, ValueOf(dom, "Error"));
}

// Every request and reply of the channel must parse, hold an element of the expected tag, and
// carry the expected name and type attributes.
TEST(UiMessageRoundTripTest, EveryMessageIsWellFormedWithItsNameAndType) {
  // The whole text, the tag of the element to look for, and the name that element must carry.
  struct Case {
    CountedString text;
    const char* element;
    const char* name;
  } cases[] = {
      {uimsg::kWrapperBegin + UiMessageText::InitializeUiRequest() + uimsg::kWrapperEnd, "Request", "InitializeUI"},
      {UiReplyText::InitializeUiResponse(), "Response", "InitializeUI"},
      {UiMessageText::ProductDisplayRequest("<Message></Message>", "", ""), "Request", "ProductDisplay"},
      {UiReplyText::ProductSelection(""), "Request", "ProductSelection"},
      {UiMessageText::ProductInstallationStartRequest("", ""), "Request", "ProductInstallationStart"},
      {UiMessageText::ToolDisplayRequest("<Message></Message>", ""), "Request", "ToolDisplay"},
      {UiReplyText::ToolSelection(false, "", "", ""), "Request", "ToolSelection"},
      {UiMessageText::ToolInstallationStartRequest(""), "Request", "ToolInstallationStart"},
      {UiMessageText::LaunchErrorRequest(), "Request", "LaunchError"},
      {UiReplyText::LaunchErrorOk("", ""), "Request", "LaunchErrorOk"},
      {UiMessageText::ToolSaveErrorRequest(""), "Request", "ToolSaveError"},
      {UiReplyText::ToolSelectionDone(), "Request", "ToolSelectionDone"},
      {UiReplyText::UIShutdownInput(), "Request", "UIShutdownInput"},
  };
  // A fresh DomHelper for each case, so no case reads a document parsed for another.
  for (const Case& c : cases) {
    DomHelper dom;
    // ASSERT stops the test at the first case that fails to parse or lacks its element, labelled
    // by its name.
    ASSERT_TRUE(dom.ParseText(c.text.CStr())) << c.name;
    xercesc::DOMElement* element = DomHelper::FirstElement(dom.Document().get(), c.element);
    ASSERT_NE(nullptr, element) << c.name;
    // Attribute names are given to Xerces as UTF-16 literals, and ToString turns the attribute
    // value back into a C string for EXPECT_STREQ.
    EXPECT_STREQ(c.name, dom.ToString(element->getAttribute(u"name"))) << c.name;
    EXPECT_STREQ("DvUiCommunication", dom.ToString(element->getAttribute(u"type"))) << c.name;
  }
}

}  // namespace
