// DomHelper: the one way the channel library, the engine and the wizard use the
// XML parser. It parses a file or a text into a document that it keeps, turns
// the parser's 16-bit strings into the system's 8-bit text, and writes a node
// back as XML text (US-ASCII, other characters as character references). The
// writer's output is the channel's wire format.
//
// Documents are shared: the helper holds one reference, replaced by every parse,
// and every DomDocument (or DomNodeRef from Hold) that a caller keeps holds the
// document alive too. Nodes taken from a document are valid while any of these
// references lives.
//
// Texts returned by ToString, FirstChildValue and NodeToText live in the
// helper's buffer and stay valid only until the next of these calls on the
// same helper; copy them at once.
//
// Parsing never loads external entities or document types: a document is read
// from the bytes it is given and nothing else. Every document comes from
// outside the process (message files, the state file, configuration files,
// the media configuration), and none of the system's documents declares
// entities or nests deeply: a document type with an internal subset, and a
// nesting of elements deeper than kMaxElementDepth, are parse errors.
#pragma once

#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/XMLFormatter.hpp>

#include "common/CountedString.h"
#include "common/DomParseError.h"

using DomDocument = std::shared_ptr<xercesc::DOMDocument>;
using DomNodeRef = std::shared_ptr<xercesc::DOMNode>;

class DomHelper {
 public:
  // Elements a document may nest, the root counting as one. The writer and
  // the parser library's own walks recurse once per level.
  static constexpr int kMaxElementDepth = 256;

  DomHelper();
  ~DomHelper();
  DomHelper(const DomHelper&) = delete;
  DomHelper& operator=(const DomHelper&) = delete;

  // Reads the file and parses its bytes (the path is never handed to the
  // parser). Null when the path is null or empty or the file cannot be read.
  // Throws DomParseError when the content is not well-formed.
  DomDocument ParseFile(const char* path);
  // Parses an XML text; the encoding comes from its declaration, else UTF-8.
  // A null text is an empty one. Throws DomParseError when not well-formed.
  DomDocument ParseText(const char* text);
  // The document of the latest successful parse; null before the first.
  const DomDocument& Document() const { return document; }

  // The parser string as 8-bit text; null gives "".
  const char* ToString(const XMLCh* text);
  // The node written as XML text; null gives "". Throws std::runtime_error
  // "Unrecognized node type" for a kind of node the writer does not know.
  const char* NodeToText(const xercesc::DOMNode* node);
  // The recursive writer behind NodeToText.
  void WriteNode(xercesc::XMLFormatter& formatter, const xercesc::DOMNode* node);

  // The value of the node's first child node ("" when it has none or node is
  // null): the value of an element as every reader of the system takes it.
  const char* FirstChildValue(const xercesc::DOMNode* node);
  // The node's name as the system's text.
  static CountedString NameOf(const xercesc::DOMNode* node);
  // By the node's type: a processing instruction may carry an element's name.
  static bool IsElement(const xercesc::DOMNode* node);
  // Text and comment nodes, which every reader of the system passes over.
  static bool IsTextOrComment(const xercesc::DOMNode* node);
  // The first element of that name in document order; null when there is none.
  static xercesc::DOMElement* FirstElement(xercesc::DOMDocument* doc, const char* name);

  // A handle to the node that keeps its document alive; null when the node is
  // null or its document was not made by DomHelper.
  static DomNodeRef Hold(xercesc::DOMNode* node);
  // A new document with a root element of that name (no root for null or "").
  static DomDocument CreateDocument(const char* rootName);

 private:
  DomDocument ParseBytes(const char* bytes, std::size_t size, const char* systemId);

  std::string buffer;
  DomDocument document;
};
