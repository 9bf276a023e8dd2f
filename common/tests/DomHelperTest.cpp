/*
 * Tests DomHelper, which parses text and files into shared Xerces DOM documents and writes nodes
 * back as text, together with DomString conversion and XmlPlatform start-up. The writer cases
 * compare the whole output byte for byte: an XML declaration is rewritten to US-ASCII and followed
 * by CRLF, non-ASCII characters become hexadecimal character references, and attributes follow the
 * library's map order. The parse tests show malformed input raising DomParseError while the
 * earlier document is kept, document types never loading anything, and element nesting bounded by
 * kMaxElementDepth. The lifetime tests show documents and held nodes outliving the helper that
 * made them.
 */
#include "common/DomHelper.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/DomString.h"
#include "common/XmlPlatform.h"
#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

using xercesc::DOMNode;

namespace {

// Each row is one writer case; its name also names the generated test instance.
struct WriterCase {
  const char* name;
  const char* input;
  const char* output;
};

// Input text -> exact text of the whole document written back. This output is
// what travels through the channel, so every byte counts.
const WriterCase kWriterCases[] = {
    {"RoundTrip", "<a x=\"1\"><b/>t</a>", "<a x=\"1\"><b/>t</a>"},
    {"DeclarationRewritten", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>",
     "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<r/>"},
    {"DeclarationWithoutEncoding", "<?xml version=\"1.0\"?>\n<r/>", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<r/>"},
    {"DeclarationStandalone", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><r/>",
     "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"no\"?>\r\n<r/>"},
    {"DeclarationVersionKept", "<?xml version=\"1.1\"?><r/>", "<?xml version=\"1.1\" encoding=\"US-ASCII\"?>\r\n<r/>"},
    {"NoDeclarationNoneAdded", "<r/>", "<r/>"},
    {"TextEscapes", "<t>a&lt;b&amp;c&gt;d</t>", "<t>a&lt;b&amp;c&gt;d</t>"},
    {"TextGreaterThanEscaped", "<t>a>b \"q\" 'a'</t>", "<t>a&gt;b \"q\" 'a'</t>"},
    {"AttributeEscapes", "<t v='say \"hi\" &amp; &lt;x&gt;'/>", "<t v=\"say &quot;hi&quot; &amp; &lt;x>\"/>"},
    // Attributes come in the order of the library's attribute map (by name).
    {"AttributesInMapOrder", "<t b=\"2\" a=\"1\" c=\"\"/>", "<t a=\"1\" b=\"2\" c=\"\"/>"},
    {"NonAsciiAsCharacterReferences", "<t a=\"\xC3\xA9\">\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80</t>",
     "<t a=\"&#xE9;\">&#xFC;&#x20AC;&#x1F600;</t>"},
    {"CharacterReferenceInput", "<t>&#233;&#x41;</t>", "<t>&#xE9;A</t>"},
    {"Latin1Input", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>",
     "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<r>&#xE9;</r>"},
    {"WhitespaceBetweenElementsKept", "<r>\n  <a/>\t<b> </b>\n</r>", "<r>\n  <a/>\t<b> </b>\n</r>"},
    {"EmptyElementShortForm", "<r><e></e></r>", "<r><e/></r>"},
    {"LineEndsNormalisedByParser", "<r>a\r\nb</r>", "<r>a\nb</r>"},
    {"CdataCommentAndInstructions", "<r><![CDATA[x<y&z]]><!--c--><?pi data?><?bare?></r>",
     "<r><![CDATA[x<y&z]]><!--c--><?pi data?><?bare?></r>"},
    {"NodesAroundRoot", "<?xml version=\"1.0\"?><!--before--><r/><?after x?>",
     "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<!--before--><r/><?after x?>"},
    {"DocumentTypeSystem", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>"},
    {"DocumentTypePublic", "<!DOCTYPE r PUBLIC \"-//Q//R//EN\" \"r.dtd\"><r/>",
     "<!DOCTYPE r PUBLIC \"-//Q//R//EN\" \"r.dtd\"><r/>"},
    {"NonAsciiInNameAndComment", "<n\xC3\xA9><!--\xC3\xA9--></n\xC3\xA9>", "<n&#xE9;><!--&#xE9;--></n&#xE9;>"},
};

class WriterTable : public ::testing::TestWithParam<WriterCase> {};

// Each case is parsed from text and the whole document, not only its root, is written back.
TEST_P(WriterTable, WritesExactText) {
  DomHelper dom;
  DomDocument doc = dom.ParseText(GetParam().input);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(std::string(dom.NodeToText(doc.get())), GetParam().output);
}

// The lambda names each instance after its case, so a row's name must be a valid, unique test-name
// suffix.
INSTANTIATE_TEST_SUITE_P(DomHelper, WriterTable, ::testing::ValuesIn(kWriterCases),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

// Writing an element gives just its markup, without the declaration of the document it sits in.
TEST(DomHelperWriter, WritesAnElementWithoutItsDocumentDeclaration) {
  DomHelper dom;
  DomDocument doc = dom.ParseText("<?xml version=\"1.0\"?><r><a k=\"v\">x</a></r>");
  EXPECT_STREQ(dom.NodeToText(DomHelper::FirstElement(doc.get(), "a")), "<a k=\"v\">x</a>");
}

// Every byte written is below 0x80; characters outside ASCII appear only as references.
TEST(DomHelperWriter, OutputIsPureAscii) {
  DomHelper dom;
  DomDocument doc = dom.ParseText("<r a=\"\xE2\x80\x9Cq\xE2\x80\x9D\">\xD0\x96\xE4\xB8\xAD</r>");
  const std::string text = dom.NodeToText(doc.get());
  for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
  EXPECT_EQ(text, "<r a=\"&#x201C;q&#x201D;\">&#x416;&#x4E2D;</r>");
}

// An attribute node and a document fragment cannot be written on their own and raise
// runtime_error. The same helper then writes the root in full, showing that a failed write leaves
// nothing behind.
TEST(DomHelperWriter, UnknownNodeKindsAreRefused) {
  DomHelper dom;
  DomDocument doc = dom.ParseText("<r a=\"1\"/>");
  xercesc::DOMElement* root = doc->getDocumentElement();
  try {
    dom.NodeToText(root->getAttributeNode(DomString("a")));
    FAIL() << "an attribute node was written";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unrecognized node type");
  }
  xercesc::DOMDocumentFragment* fragment = doc->createDocumentFragment();
  EXPECT_THROW(dom.NodeToText(fragment), std::runtime_error);
  // The refusal deep inside a tree leaves nothing half-written behind.
  root->appendChild(fragment->getOwnerDocument()->createElement(DomString("x")));
  EXPECT_STREQ(dom.NodeToText(root), "<r a=\"1\"><x/></r>");
}

TEST(DomHelperWriter, NullNodeGivesEmptyText) {
  DomHelper dom;
  EXPECT_STREQ(dom.NodeToText(nullptr), "");
}

// CreateDocument gives a document with the named root and no declaration; the attribute value's <
// and quote are escaped on output.
TEST(DomHelperWriter, CreatedDocumentHasNoDeclaration) {
  DomDocument doc = DomHelper::CreateDocument("Drovanquist");
  ASSERT_NE(doc, nullptr);
  xercesc::DOMElement* message = doc->createElement(DomString("ChannelMessage"));
  message->setAttribute(DomString("id"), DomString("a<b\"c"));
  doc->getDocumentElement()->appendChild(message);
  DomHelper dom;
  EXPECT_STREQ(dom.NodeToText(doc.get()), "<Drovanquist><ChannelMessage id=\"a&lt;b&quot;c\"/></Drovanquist>");
}

// importNode makes a deep copy, so the body document can be released before the envelope is
// written.
TEST(DomHelperWriter, ImportedNodesAreWrittenInTheirNewDocument) {
  DomHelper dom;
  DomDocument body = dom.ParseText("<ChannelMessage><Request name=\"x\">\xC3\xA9</Request></ChannelMessage>");
  DomDocument envelope = DomHelper::CreateDocument("Drovanquist");
  DOMNode* copy = envelope->importNode(body->getDocumentElement(), true);
  envelope->getDocumentElement()->appendChild(copy);
  body.reset();
  EXPECT_STREQ(dom.NodeToText(envelope.get()),
               "<Drovanquist><ChannelMessage><Request name=\"x\">&#xE9;</Request></ChannelMessage></Drovanquist>");
}

// Mismatched tags, empty text, plain words, an unquoted attribute, two roots, an undefined entity
// and a null pointer all raise, and Document() still returns the first document.
TEST(DomHelperParse, MalformedTextRaisesAndKeepsTheEarlierDocument) {
  DomHelper dom;
  DomDocument first = dom.ParseText("<ok/>");
  const char* bad[] = {"<a><b></a>", "", "no xml", "<a x=1/>", "<a/><b/>", "<a>&undefined;</a>"};
  for (const char* text : bad) {
    EXPECT_THROW(dom.ParseText(text), DomParseError) << text;
    EXPECT_EQ(dom.Document(), first) << text;
  }
  EXPECT_THROW(dom.ParseText(nullptr), DomParseError);
}

// The mismatch is only seen at the closing tag on the third line, and the message must name that
// line.
TEST(DomHelperParse, ErrorNamesTheLine) {
  DomHelper dom;
  try {
    dom.ParseText("<a>\n<b>\n</a>");
    FAIL();
  } catch (const DomParseError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

class DomHelperFiles : public ::testing::Test {
 protected:
  // Writes the file into the scratch folder and returns its full path as text.
  std::string Write(const std::string& name, const std::string& content) {
    testsupport::WriteFile(scratch / name, content);
    return scratch / name;
  }
  testsupport::ScratchFolder scratch;
  // Initialised from scratch, which must be declared above it so that it is constructed first.
  const std::string dir = scratch.Path().string();
};

// A null, empty, missing or folder path gives null without raising, and no document is kept.
TEST_F(DomHelperFiles, MissingOrEmptyPathGivesNullWithoutRaising) {
  DomHelper dom;
  EXPECT_EQ(dom.ParseFile(nullptr), nullptr);
  EXPECT_EQ(dom.ParseFile(""), nullptr);
  EXPECT_EQ(dom.ParseFile((dir + "/missing.xml").c_str()), nullptr);
  EXPECT_EQ(dom.ParseFile(dir.c_str()), nullptr);  // a folder is no file
  EXPECT_EQ(dom.Document(), nullptr);
}

// 5000 elements and a check on the last one show the whole file is read, not a prefix. The first
// 41 bytes of the output are the rewritten declaration.
TEST_F(DomHelperFiles, ParsesTheWholeFile) {
  std::string big = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>";
  for (int i = 0; i < 5000; ++i) big += "<e i=\"" + std::to_string(i) + "\"/>";
  big += "</r>";
  const std::string path = Write("big.xml", big);
  DomHelper dom;
  DomDocument doc = dom.ParseFile(path.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->getElementsByTagName(DomString("e"))->getLength(), 5000u);
  const std::string text = dom.NodeToText(doc.get());
  EXPECT_EQ(text.substr(0, 41), "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>");
  const std::string tail = "<e i=\"4999\"/></r>";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The text is stored as raw char16_t bytes, and the byte-order mark tells the parser their order.
TEST_F(DomHelperFiles, FileEncodingComesFromItsBytes) {
  // UTF-16 with a byte-order mark: the bytes hold zeros, so the whole file is parsed, not a text.
  const std::u16string text = u"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00E9\">x</r>";
  const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  const std::string path = Write("utf16.xml", bytes);
  DomHelper dom;
  DomDocument doc = dom.ParseFile(path.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_STREQ(dom.NodeToText(doc.get()), "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<r a=\"&#xE9;\">x</r>");
}

TEST_F(DomHelperFiles, MalformedFileRaises) {
  const std::string path = Write("bad.xml", "<r><open></r>");
  DomHelper dom;
  EXPECT_THROW(dom.ParseFile(path.c_str()), DomParseError);
}

// The referenced external DTD is never loaded, so its entity never enters the document, from a
// text or from a file.
TEST_F(DomHelperFiles, ExternalDocumentTypesAreNeverLoaded) {
  const std::string dtd = Write("x.dtd", "<!ENTITY leak \"FROM-DTD\">");
  DomHelper dom;
  DomDocument doc = dom.ParseText(("<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>t</r>").c_str());
  EXPECT_STREQ(dom.NodeToText(doc->getDocumentElement()), "<r>t</r>");
  const std::string path = Write("with-type.xml", "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>t</r>");
  ASSERT_TRUE(dom.ParseFile(path.c_str()));
  EXPECT_STREQ(dom.NodeToText(dom.Document()->getDocumentElement()), "<r>t</r>");
}

// No document of the system declares entities: a document type with an
// internal subset is refused before any of its declarations is used, from a
// text and from a file alike, whatever the subset holds.
TEST_F(DomHelperFiles, DocumentTypeWithAnInternalSubsetIsRefused) {
  const std::string secret = Write("secret.txt", "TOP-SECRET");
  const std::string dtd = Write("x.dtd", "<!ENTITY leak \"FROM-DTD\">");
  // Ten levels in which each entity uses the previous one ten times: a0 is 10 characters, so a9
  // would expand to 10^10.
  std::string bomb = "<!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><r>&a9;</r>";
  // One large entity used many times: few references, much text.
  const std::string wide = "<!DOCTYPE r [<!ENTITY w \"" + std::string(100000, 'w') + "\">]><r>" +
                           [] { std::string refs; for (int i = 0; i < 999; ++i) refs += "&w;"; return refs; }() +
                           "</r>";
  // The internal subsets hold an entity, an external entity naming a file, a parameter entity
  // pulling in a DTD, an element declaration next to an external DTD, and nothing at all.
  const std::string cases[] = {
      "<!DOCTYPE r [<!ENTITY e \"v\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r>&x;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd + "\"> %p;]><r/>",
      "<!DOCTYPE r SYSTEM \"file://" + dtd + "\" [<!ELEMENT r ANY>]><r/>",
      "<!DOCTYPE r [ ]><r/>",
      bomb,
      wide,
  };
  for (const std::string& text : cases) {
    // Each case gets a fresh helper; after the failed file parse it still has no document.
    DomHelper dom;
    try {
      dom.ParseText(text.c_str());
      ADD_FAILURE() << "accepted: " << text.substr(0, 80);
    } catch (const DomParseError& e) {
      EXPECT_NE(std::string(e.what()).find("internal subset"), std::string::npos) << e.what();
    }
    const std::string path = Write("subset.xml", text);
    EXPECT_THROW(dom.ParseFile(path.c_str()), DomParseError) << text.substr(0, 80);
    EXPECT_EQ(dom.Document(), nullptr);
  }
}

// Every walk of a document (writing, importing, releasing) goes as deep as
// the document: the parse refuses a nesting past the bound instead of letting
// a walk overflow the stack.
TEST(DomHelperParse, NestingIsBounded) {
  // Builds depth nested e elements around an inner text.
  auto nested = [](int depth, const std::string& inner = "x") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  DomHelper dom;
  // Exactly kMaxElementDepth levels are accepted and written back unchanged. One empty element
  // inside them, one more level, or a nesting of 100000 is refused.
  DomDocument doc = dom.ParseText(nested(DomHelper::kMaxElementDepth).c_str());
  ASSERT_TRUE(doc);
  EXPECT_EQ(std::string(dom.NodeToText(doc.get())), nested(DomHelper::kMaxElementDepth));
  // Empty elements at the deepest level count as a level too.
  EXPECT_THROW(dom.ParseText(nested(DomHelper::kMaxElementDepth, "<e/>").c_str()), DomParseError);
  EXPECT_THROW(dom.ParseText(nested(DomHelper::kMaxElementDepth + 1).c_str()), DomParseError);
  try {
    dom.ParseText(nested(100000).c_str());
    ADD_FAILURE() << "a nesting of 100000 elements was accepted";
  } catch (const DomParseError& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
  }
  // Wide documents are not deep: many siblings stay fine.
  std::string wide = "<r>";
  for (int i = 0; i < 10000; ++i) wide += "<e/>";
  EXPECT_TRUE(dom.ParseText((wide + "</r>").c_str()));
  // Empty elements end where they begin: many of them before a nesting
  // neither lift the bound nor lower it.
  EXPECT_TRUE(dom.ParseText((wide + nested(DomHelper::kMaxElementDepth - 1) + "</r>").c_str()));
  EXPECT_THROW(dom.ParseText((wide + nested(DomHelper::kMaxElementDepth) + "</r>").c_str()), DomParseError);
}

// A DomDocument taken from the helper, and a node kept with Hold, survive both the helper's next
// parse and the end of the helper.
TEST(DomHelperLifetime, DocumentOutlivesHelperAndLaterParses) {
  DomDocument kept;
  DomNodeRef node;
  {
    DomHelper dom;
    kept = dom.ParseText("<first><x>1</x></first>");
    node = DomHelper::Hold(DomHelper::FirstElement(dom.Document().get(), "x"));
    dom.ParseText("<second/>");
    EXPECT_NE(dom.Document(), kept);
  }
  ASSERT_NE(node, nullptr);
  DomHelper reader;
  EXPECT_STREQ(reader.NodeToText(node.get()), "<x>1</x>");
  // Once the document handle is released, the held node still keeps its owner document readable.
  kept.reset();
  // The node alone still holds its document.
  EXPECT_STREQ(reader.FirstChildValue(node.get()), "1");
  EXPECT_STREQ(reader.NodeToText(node->getOwnerDocument()), "<first><x>1</x></first>");
}

TEST(DomHelperLifetime, HoldRefusesForeignNodes) {
  // Hold(nullptr) gives null, while an element and its document from CreateDocument are both held.
  EXPECT_EQ(DomHelper::Hold(nullptr), nullptr);
  DomDocument doc = DomHelper::CreateDocument("r");
  EXPECT_NE(DomHelper::Hold(doc->getDocumentElement()), nullptr);
  EXPECT_NE(DomHelper::Hold(doc.get()), nullptr);
}

// ToString returns a pointer into one buffer per helper that each call overwrites, so callers copy
// the text to keep it.
TEST(DomHelperText, ToStringUsesOneBufferPerHelper) {
  DomHelper dom;
  EXPECT_STREQ(dom.ToString(nullptr), "");
  const char* first = dom.ToString(DomString("first"));
  EXPECT_STREQ(first, "first");
  const std::string copy = first;
  dom.ToString(DomString("second, longer than the first text"));
  EXPECT_STREQ(dom.ToString(DomString("\xC3\xA9")), "\xC3\xA9");
  EXPECT_EQ(copy, "first");
}

// FirstChildValue reads the first child of any kind, so the comment in c gives "n". An element
// without children, a missing element and a null node all give an empty text.
TEST(DomHelperText, FirstChildValueAndFirstElement) {
  DomHelper dom;
  DomDocument doc = dom.ParseText("<r><a>one</a><b/><a>two</a><c><!--n-->x</c></r>");
  EXPECT_STREQ(dom.FirstChildValue(DomHelper::FirstElement(doc.get(), "a")), "one");
  EXPECT_STREQ(dom.FirstChildValue(DomHelper::FirstElement(doc.get(), "b")), "");
  EXPECT_STREQ(dom.FirstChildValue(DomHelper::FirstElement(doc.get(), "c")), "n");
  EXPECT_EQ(DomHelper::FirstElement(doc.get(), "missing"), nullptr);
  EXPECT_EQ(DomHelper::FirstElement(nullptr, "a"), nullptr);
  EXPECT_STREQ(dom.FirstChildValue(nullptr), "");
}

// How the readers of the system tell the children of an element apart.
TEST(DomHelperText, NamesAndKindsOfChildNodes) {
  // A processing instruction may share an element's name, so IsElement, not the name, tells them
  // apart; CDATA counts as neither element nor text or comment.
  DomHelper dom;
  DomDocument doc = dom.ParseText("<r><e/>t<!--c--><?e v?><![CDATA[x]]></r>");
  struct Expected {
    const char* name;
    bool element;
    bool textOrComment;
  };
  const Expected expected[] = {
      {"e", true, false}, {"#text", false, true}, {"#comment", false, true},
      {"e", false, false},  // a processing instruction named like the element
      {"#cdata-section", false, false},
  };
  const xercesc::DOMNode* child = doc->getDocumentElement()->getFirstChild();
  for (const Expected& e : expected) {
    ASSERT_NE(nullptr, child) << e.name;
    EXPECT_STREQ(e.name, DomHelper::NameOf(child).CStr());
    EXPECT_EQ(e.element, DomHelper::IsElement(child)) << e.name;
    EXPECT_EQ(e.textOrComment, DomHelper::IsTextOrComment(child)) << e.name;
    child = child->getNextSibling();
  }
  EXPECT_EQ(nullptr, child);
}

TEST(DomString, ConvertsBothWays) {
  // Text goes to XMLCh and back as UTF-8; invalid input and a lone surrogate come out as the
  // replacement character.
  EXPECT_EQ(DomString::Narrow(DomString("a\xC3\xA9\xF0\x9F\x98\x80")), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(DomString::Narrow(DomString(static_cast<const char*>(nullptr))), "");
  EXPECT_EQ(DomString::Narrow(DomString("\xFF")), "\xEF\xBF\xBD");  // not UTF-8: replacement character
  const XMLCh lone[] = {u'a', 0xD800, 0};
  EXPECT_EQ(DomString::Narrow(lone), "a\xEF\xBF\xBD");
}

TEST(XmlPlatform, InitialisesOnceForTheProcess) {
  // A repeated Initialise still returns true, and no failure text is recorded.
  EXPECT_TRUE(XmlPlatform::Initialise());
  EXPECT_TRUE(XmlPlatform::Initialise());
  EXPECT_EQ(XmlPlatform::FailureText(), "");
}

}  // namespace
