// The rule tree's document: what a rule stream may hold and how it is read,
// and the node operations the checks use. Utf16 widens each byte to one code
// unit, so "\xFC" becomes U+00FC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleDocument.h"

namespace coexistence {
namespace {

std::string Utf16(const std::string& ascii, bool littleEndian) {
  std::string bytes = littleEndian ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
  for (char c : ascii) {
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

std::shared_ptr<RuleDocument> Parse(const std::string& bytes, std::string* problem) {
  return RuleDocument::Parse(bytes.data(), bytes.size(), problem);
}

struct StreamCase {
  const char* label;
  std::string bytes;
  bool loads;
  std::string message;  // the document element's "message" when it loads
};

TEST(RuleDocumentTest, StreamsAreReadWholeInTheirOwnEncoding) {
  std::string utf16le = Utf16("<and message=\"x\"/>", true);
  // U+00FC in UTF-16; the attribute must come back as UTF-8.
  std::string umlaut = Utf16("<and message=\"\xFC\"/>", true);
  const std::vector<StreamCase> cases = {
      {"plain UTF-8", "<and message=\"Gr\xC3\xBC\xC3\x9F" "e\"/>", true, "Gr\xC3\xBC\xC3\x9F" "e"},
      {"UTF-8 with byte order mark", "\xEF\xBB\xBF<and message=\"x\"/>", true, "x"},
      {"UTF-16 little endian with byte order mark", utf16le, true, "x"},
      {"UTF-16 big endian with byte order mark", Utf16("<or message=\"y\"/>", false), true, "y"},
      {"UTF-16 text beyond ASCII", umlaut, true, "\xC3\xBC"},
      {"UTF-16 declared, without byte order mark",
       Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><and message=\"z\"/>", true).substr(2), true, "z"},
      {"encoding declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><and message=\"\xFC\"/>", true,
       "\xC3\xBC"},
      {"zero byte inside the document", std::string("<and message=\"a\0b\"/>", 20), false, ""},
      {"zero byte after the document", std::string("<and/>\0<x/>", 11), false, ""},
      {"not well-formed", "<and><product></and>", false, ""},
      {"empty", "", false, ""},
      {"internal entities", "<!DOCTYPE and [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><and message=\"&b;\"/>",
       false, ""},
      {"external entity",
       "<!DOCTYPE and [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]><and message=\"&secret;\"/>", false, ""},
      {"external DTD", "<!DOCTYPE and SYSTEM \"http://127.0.0.1:9/rules.dtd\"><and/>", false, ""},
      // A namespace-aware reader refuses what breaks the namespace rules.
      {"declared prefix", "<and xmlns:x=\"urn:x\" message=\"m\"><x:note/></and>", true, "m"},
      {"undeclared prefix of an element", "<and message=\"m\"><x:note/></and>", false, ""},
      {"undeclared prefix of an attribute", "<and message=\"m\"><product x:remove=\"ask\"/></and>", false, ""},
      {"prefix bound to no namespace", "<and xmlns:x=\"\" message=\"m\"/>", false, ""},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string problem;
    auto document = Parse(c.bytes, &problem);
    EXPECT_EQ(bool(document), c.loads) << problem;
    if (document) {
      EXPECT_EQ(attr(document->DocumentElement(), "message"), c.message);
    } else {
      EXPECT_FALSE(problem.empty());
    }
  }
}

TEST(RuleDocumentTest, ADocumentTypeDeclarationIsNamedAsTheReason) {
  std::string problem;
  EXPECT_FALSE(Parse("<!DOCTYPE and><and/>", &problem));
  EXPECT_NE(problem.find("document type declaration"), std::string::npos) << problem;
}

TEST(RuleDocumentTest, AttributesReadEmptyWhenAbsentAndEmptyValuesWriteNothing) {
  std::string problem;
  auto document = Parse("<product id=\"{A}\" keypath=\"/old\"/>", &problem);
  ASSERT_TRUE(document);
  RuleNode product = document->DocumentElement();
  RuleNode bare = document->CreateElement("product");

  EXPECT_EQ(attr(product, "label"), "");
  EXPECT_EQ(attr(RuleNode(), "id"), "");
  setattr("", bare, "keypath");
  EXPECT_FALSE(bare.HasAttribute("keypath"));
  setattr("", product, "keypath");
  EXPECT_EQ(attr(product, "keypath"), "/old");
  setattr("/new & <more>", product, "keypath");
  EXPECT_EQ(attr(product, "keypath"), "/new & <more>");
  EXPECT_EQ(product.Xml(), "<product id=\"{A}\" keypath=\"/new &amp; &lt;more&gt;\"/>");
  setattr("x", RuleNode(), "id");  // a null node is left alone
}

// An attribute is found by its name as written, as the expressions' "@name"
// finds it: a prefixed attribute with the same local name is another one.
TEST(RuleDocumentTest, AttributesInANamespaceAreNotTheRulesOwn) {
  std::string problem;
  auto document = Parse(
      "<or xmlns:x=\"urn:x\"><product x:remove=\"ask\"/><product x:remove=\"silent\" remove=\"ask\"/></or>",
      &problem);
  ASSERT_TRUE(document) << problem;
  std::vector<RuleNode> products = document->DocumentElement().ChildElements();
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(attr(products[0], "remove"), "");
  EXPECT_FALSE(products[0].HasAttribute("remove"));
  EXPECT_EQ(attr(products[1], "remove"), "ask");
  EXPECT_TRUE(products[1].HasAttribute("remove"));
  EXPECT_EQ(document->DocumentElement().SelectNodes("product[@remove]").size(), 1u);
  setattr("silent", products[0], "remove");  // a new attribute beside the prefixed one
  EXPECT_EQ(attr(products[0], "remove"), "silent");
  EXPECT_EQ(products[0].Xml(), "<product x:remove=\"ask\" remove=\"silent\"/>");
}

TEST(RuleDocumentTest, NodesMoveBetweenDocumentsAndDetachedNodesStayUsable) {
  auto tree = RuleDocument::Create();
  RuleNode root = tree->CreateElement("and");
  tree->SetDocumentElement(root);
  std::string problem;
  {
    auto file = Parse("<or><product id=\"{1}\"/><component id=\"{2}\"><product id=\"{3}\"/></component></or>", &problem);
    ASSERT_TRUE(file);
    root.AppendChild(file->DocumentElement());
  }  // the rule file's document is gone; its copy lives in the tree
  EXPECT_EQ(tree->Xml(), "<and><or><product id=\"{1}\"/><component id=\"{2}\"><product id=\"{3}\"/></component></or></and>");

  std::vector<RuleNode> products = root.SelectNodes("//component | //product");
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(attr(products[0], "id"), "{1}");  // document order, whatever the union's order
  EXPECT_EQ(products[1].Name(), "component");
  EXPECT_EQ(products[1].Parent().Name(), "or");
  EXPECT_EQ(products[1].Parent().Parent(), root);
  EXPECT_TRUE(root.Parent().IsNull());

  RuleNode component = products[1];
  RuleNode inner = products[2];
  RuleNode group = tree->CreateElement("and");
  component.Parent().ReplaceChild(group, component);
  EXPECT_TRUE(component.Parent().IsNull());
  EXPECT_EQ(inner.Parent(), component);  // still below its detached parent
  component.RemoveChild(inner);          // removing inside a detached subtree works
  EXPECT_EQ(attr(inner, "id"), "{3}");
  EXPECT_EQ(tree->Xml(), "<and><or><product id=\"{1}\"/><and/></or></and>");
  EXPECT_TRUE(root.SelectNodes("this is not XPath[").empty());
  EXPECT_TRUE(root.SelectSingleNode("//missing").IsNull());
}

}  // namespace
}  // namespace coexistence
