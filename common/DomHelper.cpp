#include "common/DomHelper.h"

#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include "common/DomString.h"
#include "common/LogFile.h"
#include "common/StreamFormatTarget.h"
#include "common/XmlPlatform.h"
#include "platform/FileSystem.h"

using namespace xercesc;

namespace {

// Entity references a document may expand in all. The system's documents
// declare no entities; the bound only stops a text that expands without end.
const XMLSize_t kEntityExpansionLimit = 1000;

struct DocumentHolder;

// Which holder owns each document made here. The library's own user data on
// the document would serve too, but then releasing a document walks every
// one of its nodes.
class HolderRegistry {
 public:
  void Add(const DOMDocument* document, DocumentHolder* holder) {
    std::lock_guard<std::mutex> lock(mutex);
    holders[document] = holder;
  }
  void Remove(const DOMDocument* document) {
    std::lock_guard<std::mutex> lock(mutex);
    holders.erase(document);
  }
  DocumentHolder* Find(const DOMNode* document) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = holders.find(document);
    return found == holders.end() ? nullptr : found->second;
  }

 private:
  std::mutex mutex;
  std::unordered_map<const DOMNode*, DocumentHolder*> holders;
};

// Never destroyed, as documents may be released by static destructors at exit.
HolderRegistry& Holders() {
  static HolderRegistry* const registry = new HolderRegistry;
  return *registry;
}

// Owns one document of the parser library, with what the library no longer
// keeps as a node of its own: the XML declaration of the parsed text. The
// declaration is written again when the whole document is written.
struct DocumentHolder : std::enable_shared_from_this<DocumentHolder> {
  DOMDocument* document = nullptr;
  bool hasDeclaration = false;
  std::u16string version;
  std::u16string standalone;  // empty when the declaration had none

  DocumentHolder() = default;
  DocumentHolder(const DocumentHolder&) = delete;
  DocumentHolder& operator=(const DocumentHolder&) = delete;
  ~DocumentHolder() {
    if (document == nullptr) return;
    Holders().Remove(document);
    document->release();
  }
};

DomDocument Share(const std::shared_ptr<DocumentHolder>& holder) {
  Holders().Add(holder->document, holder.get());
  return DomDocument(holder, holder->document);
}

DocumentHolder* HolderOf(const DOMNode* node) {
  if (node == nullptr) return nullptr;
  const DOMNode* doc = node->getNodeType() == DOMNode::DOCUMENT_NODE ? node : node->getOwnerDocument();
  if (doc == nullptr) return nullptr;
  return Holders().Find(doc);
}

std::u16string Copy(const XMLCh* text) { return text == nullptr ? std::u16string() : std::u16string(text); }

// Every external entity and external document type resolves to nothing: the
// parser reads only the bytes it was given, never a file or an address named
// inside them.
class NoExternalEntities : public XMLEntityResolver {
 public:
  InputSource* resolveEntity(XMLResourceIdentifier* resource) override {
    static const XMLByte kNothing[1] = {0};
    const XMLCh* systemId = resource != nullptr && resource->getSystemId() != nullptr ? resource->getSystemId() : u"";
    return new MemBufInputSource(kNothing, 0, systemId, false);
  }
};

// Stops the parse at the first fatal error; warnings and validity errors are
// not reported (validation is off).
class FatalErrorsThrow : public ErrorHandler {
 public:
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException&) override {}
  void fatalError(const SAXParseException& e) override { throw e; }
  void resetErrors() override {}
};

// Why a parse was refused before the text was read to its end.
std::string InternalSubsetRefusal() {
  return "document type with an internal subset refused: documents may not declare entities";
}

std::string DepthRefusal() {
  return "elements nested deeper than " + std::to_string(DomHelper::kMaxElementDepth) + " levels refused";
}

// The parser of every parse of a thread: no namespaces, no schema, no validation, no
// external document type or entity, no internal subset, nesting bounded;
// records the XML declaration, which the library keeps only as document
// properties.
class ConfinedParser : public XercesDOMParser {
 public:
  ConfinedParser() {
    setDoNamespaces(false);
    setDoSchema(false);
    setValidationScheme(Val_Never);
    setLoadExternalDTD(false);
    setDisableDefaultEntityResolution(true);
    setXMLEntityResolver(&resolver);
    setErrorHandler(&errors);
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    setSecurityManager(&security);
  }

  void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr, const XMLCh* const standaloneStr,
               const XMLCh* const actualEncStr) override {
    sawDeclaration = true;
    version = Copy(versionStr);
    standalone = Copy(standaloneStr);
    XercesDOMParser::XMLDecl(versionStr, encodingStr, standaloneStr, actualEncStr);
  }

  // Called before the subset is read, so none of its declarations is used.
  void doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
                   const bool hasIntSubset, const bool hasExtSubset) override {
    if (hasIntSubset) throw DomParseError(InternalSubsetRefusal());
    XercesDOMParser::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
  }

  void startElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
                    const RefVectorOf<XMLAttr>& attrList, const XMLSize_t attrCount, const bool isEmpty,
                    const bool isRoot) override {
    if (depth >= DomHelper::kMaxElementDepth) throw DomParseError(DepthRefusal());
    // An empty element is counted too: the base parser ends it at once,
    // through endElement, which takes the level back.
    ++depth;
    XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
  }

  void endElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                  const XMLCh* const elemPrefix) override {
    --depth;
    XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
  }

  // Parses one text; what the parser recorded of an earlier one is gone. A
  // document that is not adopted by the caller is released at once.
  DOMDocument* ParseOne(const InputSource& source) {
    sawDeclaration = false;
    version.clear();
    standalone.clear();
    depth = 0;
    try {
      parse(source);
    } catch (...) {
      resetDocumentPool();
      throw;
    }
    return adoptDocument();
  }

  bool sawDeclaration = false;
  int depth = 0;  // elements open at this point of the text
  std::u16string version;
  std::u16string standalone;

 private:
  NoExternalEntities resolver;
  FatalErrorsThrow errors;
  SecurityManager security;
};

// The parser of this thread, made once and used for every parse: making a
// parser costs more than parsing a message. Its set-up (ConfinedParser) is the
// one place where the limits on documents from outside are set.
ConfinedParser& ParserOfThisThread() {
  thread_local ConfinedParser parser;
  return parser;
}

std::string Describe(const SAXParseException& e) {
  std::ostringstream text;
  text << DomString::Narrow(e.getMessage()) << " (line " << e.getLineNumber() << ", column " << e.getColumnNumber()
       << ")";
  return text.str();
}

void EnsureLibrary() {
  if (!XmlPlatform::Initialise()) throw DomParseError("XML parser library unavailable: " + XmlPlatform::FailureText());
}

bool IsEmpty(const XMLCh* text) { return text == nullptr || *text == 0; }

void WriteEscaped(XMLFormatter& formatter, XMLFormatter::EscapeFlags escapes, const XMLCh* text) {
  formatter << escapes;
  if (text != nullptr) formatter << text;
  formatter << XMLFormatter::NoEscapes;
}

void WritePlain(XMLFormatter& formatter, const XMLCh* text) { WriteEscaped(formatter, XMLFormatter::NoEscapes, text); }

// open + text + close, none of them escaped.
void WriteBetween(XMLFormatter& formatter, const XMLCh* open, const XMLCh* text, const XMLCh* close) {
  WritePlain(formatter, open);
  WritePlain(formatter, text);
  WritePlain(formatter, close);
}

void WriteDeclaration(XMLFormatter& formatter, const DocumentHolder& holder) {
  WriteBetween(formatter, u"<?xml version=\"", holder.version.c_str(), u"\"");
  WriteBetween(formatter, u" encoding=\"", formatter.getEncodingName(), u"\"");
  if (!holder.standalone.empty()) WriteBetween(formatter, u" standalone=\"", holder.standalone.c_str(), u"\"");
  WritePlain(formatter, u"?>\r\n");
}

void WriteDocumentType(XMLFormatter& formatter, const DOMDocumentType* type) {
  WritePlain(formatter, u"<!DOCTYPE ");
  WritePlain(formatter, type->getName());
  const XMLCh* publicId = type->getPublicId();
  const XMLCh* systemId = type->getSystemId();
  if (!IsEmpty(publicId)) {
    WriteBetween(formatter, u" PUBLIC \"", publicId, u"\"");
    if (!IsEmpty(systemId)) WriteBetween(formatter, u" \"", systemId, u"\"");
  } else if (!IsEmpty(systemId)) {
    WriteBetween(formatter, u" SYSTEM \"", systemId, u"\"");
  }
  const XMLCh* subset = type->getInternalSubset();
  if (!IsEmpty(subset)) WriteBetween(formatter, u"[", subset, u"]");
  WritePlain(formatter, u">");
}

}  // namespace

DomHelper::DomHelper() = default;

DomHelper::~DomHelper() = default;

DomDocument DomHelper::ParseFile(const char* path) {
  if (path == nullptr || *path == 0) return nullptr;
  std::string content;
  if (!platform::ReadWholeFile(path, &content)) return nullptr;
  return ParseBytes(content.data(), content.size(), path);
}

DomDocument DomHelper::ParseText(const char* text) {
  if (text == nullptr) text = "";
  return ParseBytes(text, std::char_traits<char>::length(text), "fakeid");
}

DomDocument DomHelper::ParseBytes(const char* bytes, std::size_t size, const char* systemId) {
  EnsureLibrary();
  auto holder = std::make_shared<DocumentHolder>();
  try {
    ConfinedParser& parser = ParserOfThisThread();
    const DomString id(systemId);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes), size, id.get(), false);
    holder->document = parser.ParseOne(source);
    holder->hasDeclaration = parser.sawDeclaration;
    holder->version = parser.version;
    holder->standalone = parser.standalone;
  } catch (const DomParseError& refusal) {
    // Refused on purpose, not merely malformed: the log says which document.
    LogLine("\r\nDomHelper: ", systemId, ": ", refusal.what());
    throw;
  } catch (const SAXParseException& e) {
    throw DomParseError(Describe(e));
  } catch (const OutOfMemoryException&) {
    throw DomParseError("out of memory while parsing");
  } catch (const XMLException& e) {
    throw DomParseError(DomString::Narrow(e.getMessage()));
  } catch (const DOMException& e) {
    throw DomParseError(DomString::Narrow(e.getMessage()));
  }
  if (holder->document == nullptr) throw DomParseError("the parser produced no document");
  document = Share(holder);
  return document;
}

const char* DomHelper::ToString(const XMLCh* text) {
  buffer = DomString::Narrow(text);
  return buffer.c_str();
}

const char* DomHelper::FirstChildValue(const DOMNode* node) {
  const DOMNode* child = node == nullptr ? nullptr : node->getFirstChild();
  return ToString(child == nullptr ? nullptr : child->getNodeValue());
}

CountedString DomHelper::NameOf(const DOMNode* node) {
  return CountedString(DomString::Narrow(node->getNodeName()).c_str());
}

bool DomHelper::IsElement(const DOMNode* node) { return node->getNodeType() == DOMNode::ELEMENT_NODE; }

bool DomHelper::IsTextOrComment(const DOMNode* node) {
  return node->getNodeType() == DOMNode::TEXT_NODE || node->getNodeType() == DOMNode::COMMENT_NODE;
}

DOMElement* DomHelper::FirstElement(DOMDocument* doc, const char* name) {
  if (doc == nullptr || name == nullptr) return nullptr;
  DOMNodeList* found = doc->getElementsByTagName(DomString(name));
  if (found == nullptr || found->getLength() == 0) return nullptr;
  return static_cast<DOMElement*>(found->item(0));
}

const char* DomHelper::NodeToText(const DOMNode* node) {
  buffer.clear();
  if (node == nullptr) return buffer.c_str();
  std::ostringstream stream;
  StreamFormatTarget target(&stream);
  XMLFormatter formatter("US-ASCII", &target, XMLFormatter::NoEscapes, XMLFormatter::UnRep_CharRef);
  WriteNode(formatter, node);
  buffer = stream.str();
  return buffer.c_str();
}

void DomHelper::WriteNode(XMLFormatter& formatter, const DOMNode* node) {
  if (node == nullptr) return;
  const XMLCh* name = node->getNodeName();
  const XMLCh* value = node->getNodeValue();
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
      WritePlain(formatter, u"<");
      WritePlain(formatter, name);
      const DOMNamedNodeMap* attributes = node->getAttributes();
      const XMLSize_t count = attributes == nullptr ? 0 : attributes->getLength();
      for (XMLSize_t i = 0; i < count; ++i) {
        const DOMNode* attribute = attributes->item(i);
        WriteBetween(formatter, u" ", attribute->getNodeName(), u"=\"");
        WriteEscaped(formatter, XMLFormatter::AttrEscapes, attribute->getNodeValue());
        WritePlain(formatter, u"\"");
      }
      if (node->hasChildNodes()) {
        WritePlain(formatter, u">");
        for (const DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
          WriteNode(formatter, child);
        WriteBetween(formatter, u"</", name, u">");
      } else {
        WritePlain(formatter, u"/>");
      }
      break;
    }
    case DOMNode::TEXT_NODE:
      WriteEscaped(formatter, XMLFormatter::CharEscapes, value);
      break;
    case DOMNode::CDATA_SECTION_NODE:
      WriteBetween(formatter, u"<![CDATA[", value, u"]]>");
      break;
    case DOMNode::ENTITY_REFERENCE_NODE:
      WriteBetween(formatter, u"&", name, u";");
      break;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
      WritePlain(formatter, u"<?");
      WritePlain(formatter, name);
      if (!IsEmpty(value)) {
        WritePlain(formatter, u" ");
        WritePlain(formatter, value);
      }
      WritePlain(formatter, u"?>");
      break;
    case DOMNode::COMMENT_NODE:
      WriteBetween(formatter, u"<!--", value, u"-->");
      break;
    case DOMNode::DOCUMENT_NODE: {
      // The library keeps no declaration node; the parsed text's declaration
      // stands in front of the document's children, as it stood in the text.
      const DocumentHolder* holder = HolderOf(node);
      if (holder != nullptr && holder->hasDeclaration) WriteDeclaration(formatter, *holder);
      for (const DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        WriteNode(formatter, child);
      break;
    }
    case DOMNode::DOCUMENT_TYPE_NODE:
      WriteDocumentType(formatter, static_cast<const DOMDocumentType*>(node));
      break;
    default:
      throw std::runtime_error("Unrecognized node type");
  }
}

DomNodeRef DomHelper::Hold(DOMNode* node) {
  DocumentHolder* holder = HolderOf(node);
  if (holder == nullptr) return nullptr;
  // The handle shares the holder's ownership and points at the node.
  return DomNodeRef(holder->shared_from_this(), node);
}

DomDocument DomHelper::CreateDocument(const char* rootName) {
  if (!XmlPlatform::Initialise()) return nullptr;
  DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
  if (implementation == nullptr) return nullptr;
  auto holder = std::make_shared<DocumentHolder>();
  try {
    if (rootName == nullptr || *rootName == 0) {
      holder->document = implementation->createDocument();
    } else {
      holder->document = implementation->createDocument(nullptr, DomString(rootName), nullptr);
    }
  } catch (const DOMException&) {
    return nullptr;
  }
  if (holder->document == nullptr) return nullptr;
  return Share(holder);
}
