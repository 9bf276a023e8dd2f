// An XML document that holds a rule tree or one rule file. Rule files come
// from packages, so parsing loads nothing from outside: no DTD, no external
// entity, no network; a file with a document type declaration is refused,
// which also leaves no entity that could be expanded without bound.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "coexistence/RuleNode.h"

struct _xmlDoc;
struct _xmlNode;

namespace coexistence {

class RuleDocument : public std::enable_shared_from_this<RuleDocument> {
 public:
  ~RuleDocument();
  RuleDocument(const RuleDocument&) = delete;
  RuleDocument& operator=(const RuleDocument&) = delete;

  // An empty document.
  static std::shared_ptr<RuleDocument> Create();
  // A document parsed from bytes of the given length. The encoding comes from
  // a byte order mark or the encoding declaration, else UTF-8. Null with the
  // parser's reason in *error when the bytes are not a well-formed document
  // (namespaces included: a prefix must be declared) or hold a document type
  // declaration.
  static std::shared_ptr<RuleDocument> Parse(const char* bytes, std::size_t length, std::string* error);

  // A new element of this document that is not yet in the tree.
  RuleNode CreateElement(const std::string& name);
  RuleNode DocumentElement();
  void SetDocumentElement(const RuleNode& element);

  // The whole document as XML text (its document element; UTF-8, no declaration).
  std::string Xml();

  _xmlDoc* Raw() const { return doc_; }
  // Keeps a node that left the tree (or never entered it) until the document
  // goes, so that handles to it and to nodes below it stay usable.
  void KeepDetached(_xmlNode* node);

 private:
  explicit RuleDocument(_xmlDoc* doc) : doc_(doc) {}

  _xmlDoc* doc_;
  std::unordered_set<_xmlNode*> detached_;
};

}  // namespace coexistence
