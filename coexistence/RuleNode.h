// One node of a rule tree: a handle that keeps its document alive, in the
// shape the rule code uses (select nodes by XPath, read and replace
// attributes, append, replace and remove children, serialise).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct _xmlNode;

namespace coexistence {

class RuleDocument;

class RuleNode {
 public:
  enum class Type { None, Element, Text, Other };

  RuleNode() = default;
  RuleNode(std::shared_ptr<RuleDocument> document, _xmlNode* node);

  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const RuleNode& other) const { return node_ == other.node_; }
  bool operator!=(const RuleNode& other) const { return node_ != other.node_; }

  // The element's name; "" for a null node.
  std::string Name() const;
  // Whether the element's name is in a namespace, which a plain name in an
  // XPath expression does not select.
  bool HasNamespace() const;
  Type NodeType() const;
  // The parent element; null for the document element and for a node that
  // was removed from its parent.
  RuleNode Parent() const;
  const std::shared_ptr<RuleDocument>& OwnerDocument() const { return document_; }

  bool HasAttribute(const std::string& name) const;
  // The attribute's value; "" when the node has no such attribute.
  std::string Attribute(const std::string& name) const;
  // Creates the attribute or replaces its value.
  void SetAttribute(const std::string& name, const std::string& value);

  // The nodes an XPath 1.0 expression selects with this node as context, in
  // document order. An expression that cannot be evaluated selects nothing.
  std::vector<RuleNode> SelectNodes(const std::string& xpath) const;
  // The first of them; null when there is none.
  RuleNode SelectSingleNode(const std::string& xpath) const;

  // Child elements in document order.
  std::vector<RuleNode> ChildElements() const;

  // Appends child as the last child. A node of another document is copied in
  // (with everything below it) and the copy is returned.
  RuleNode AppendChild(const RuleNode& child);
  // Puts newChild at oldChild's place; oldChild is detached with its subtree.
  void ReplaceChild(const RuleNode& newChild, const RuleNode& oldChild);
  // Detaches child with its subtree; handles to it stay valid while the
  // document lives.
  void RemoveChild(const RuleNode& child);

  // The node and everything below it as XML text (UTF-8, no declaration).
  std::string Xml() const;

  _xmlNode* Raw() const { return node_; }

 private:
  std::shared_ptr<RuleDocument> document_;
  _xmlNode* node_ = nullptr;
};

}  // namespace coexistence
