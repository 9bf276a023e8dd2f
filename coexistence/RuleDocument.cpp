#include "coexistence/RuleDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <vector>

#include "coexistence/ByteOrderMark.h"

namespace coexistence {
namespace {

// Rule files never need a DTD; one would be the way to external entities and
// to entities that expand without bound. The parse stops at the declaration.
constexpr const char* kDoctypeRefused = "a document type declaration is not allowed in a rule file";

void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  parser->_private = const_cast<char*>(kDoctypeRefused);
  xmlStopParser(parser);
}

// Text in a 16-bit encoding holds zero bytes; any other text that holds one
// is not XML, and the parser would quietly stop reading at it.
bool IsSixteenBitText(const char* bytes, std::size_t length) {
  if (Utf16ByteOrderMark(bytes, length) != ByteOrder::None) return true;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return length >= 4 && ((b[0] == '<' && b[1] == 0 && b[2] == '?' && b[3] == 0) ||
                         (b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] == '?'));
}

bool HasStrayZeroByte(const char* bytes, std::size_t length) {
  if (length == 0 || IsSixteenBitText(bytes, length)) return false;
  return std::memchr(bytes, 0, length) != nullptr;
}

std::string ParserError(xmlParserCtxtPtr parser) {
  const xmlError* error = xmlCtxtGetLastError(parser);
  if (error == nullptr || error->message == nullptr) return "not a well-formed document";
  std::string text = "line " + std::to_string(error->line) + ": " + error->message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct ParserContext {
  ParserContext() : parser(xmlNewParserCtxt()) {}
  ~ParserContext() {
    if (parser != nullptr) xmlFreeParserCtxt(parser);
  }
  xmlParserCtxtPtr parser;
};

}  // namespace

RuleDocument::~RuleDocument() {
  // Only the tops of detached subtrees are freed; whatever lies below them,
  // or was put back into the tree, goes with its own top or with the document.
  std::vector<xmlNodePtr> tops;
  for (xmlNodePtr node : detached_) {
    if (node->parent == nullptr) tops.push_back(node);
  }
  for (xmlNodePtr node : tops) xmlFreeNode(node);
  xmlFreeDoc(doc_);
}

std::shared_ptr<RuleDocument> RuleDocument::Create() {
  return std::shared_ptr<RuleDocument>(new RuleDocument(xmlNewDoc(BAD_CAST "1.0")));
}

std::shared_ptr<RuleDocument> RuleDocument::Parse(const char* bytes, std::size_t length, std::string* error) {
  if (length > static_cast<std::size_t>(INT_MAX)) {
    *error = "the document is too large";
    return nullptr;
  }
  if (HasStrayZeroByte(bytes, length)) {
    *error = "a zero byte is not allowed in XML text";
    return nullptr;
  }
  ParserContext context;
  if (context.parser == nullptr) {
    *error = "no memory for the parser";
    return nullptr;
  }
  context.parser->sax->internalSubset = RefuseDoctype;
  context.parser->_private = nullptr;
  const int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDocPtr doc = xmlCtxtReadMemory(context.parser, length == 0 ? "" : bytes, static_cast<int>(length), nullptr,
                                    nullptr, options);
  if (context.parser->_private != nullptr) {
    *error = static_cast<const char*>(context.parser->_private);
    if (doc != nullptr) xmlFreeDoc(doc);
    return nullptr;
  }
  // A prefix that no declaration binds, and the other namespace errors, only
  // warn this parser; a namespace-aware reader refuses such a document, and
  // so do we.
  if (doc == nullptr || xmlDocGetRootElement(doc) == nullptr || !context.parser->nsWellFormed) {
    *error = ParserError(context.parser);
    if (doc != nullptr) xmlFreeDoc(doc);
    return nullptr;
  }
  return std::shared_ptr<RuleDocument>(new RuleDocument(doc));
}

RuleNode RuleDocument::CreateElement(const std::string& name) {
  xmlNodePtr element = xmlNewDocNode(doc_, nullptr, BAD_CAST name.c_str(), nullptr);
  KeepDetached(element);
  return RuleNode(shared_from_this(), element);
}

RuleNode RuleDocument::DocumentElement() { return RuleNode(shared_from_this(), xmlDocGetRootElement(doc_)); }

void RuleDocument::SetDocumentElement(const RuleNode& element) {
  xmlNodePtr old = xmlDocSetRootElement(doc_, element.Raw());
  if (old != nullptr) KeepDetached(old);
}

std::string RuleDocument::Xml() { return DocumentElement().Xml(); }

void RuleDocument::KeepDetached(xmlNodePtr node) {
  if (node != nullptr) detached_.insert(node);
}

}  // namespace coexistence
