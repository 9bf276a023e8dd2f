/*
 * Wraps libxml2 nodes as handles that share ownership of their RuleDocument, so the parsed tree
 * stays alive while any handle to it exists. A null handle holds no document. The methods that
 * move nodes (append, replace, remove) unlink a node and pass it to the document's KeepDetached
 * rather than freeing it, so handles to detached nodes still point at live nodes. Each XPath query
 * builds its own context with this node as the context node, and returns its hits in document
 * order. Attribute reads and tests match only attributes that have no namespace.
 */
#include "coexistence/RuleNode.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "coexistence/RuleDocument.h"

namespace coexistence {
namespace {

// Copies a string the library allocated and then frees it with xmlFree; a null pointer, as for an
// absent attribute, gives "".
std::string TakeText(xmlChar* text) {
  if (text == nullptr) return std::string();
  std::string result(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return result;
}

// Owns an XPath context for one query, so it is freed on every return path of SelectNodes.
struct XPathContext {
  explicit XPathContext(xmlDocPtr doc) : context(xmlXPathNewContext(doc)) {}
  ~XPathContext() {
    if (context != nullptr) xmlXPathFreeContext(context);
  }
  xmlXPathContextPtr context;
};

// Owns one evaluation result; the RuleNodes made from its node set are built before it is freed.
struct XPathResult {
  explicit XPathResult(xmlXPathObjectPtr object) : object(object) {}
  ~XPathResult() {
    if (object != nullptr) xmlXPathFreeObject(object);
  }
  xmlXPathObjectPtr object;
};

}  // namespace

// A null node drops the document, so a null handle never keeps a document alive; equality compares
// only node_.
RuleNode::RuleNode(std::shared_ptr<RuleDocument> document, xmlNodePtr node)
    : document_(node == nullptr ? nullptr : std::move(document)), node_(node) {}

std::string RuleNode::Name() const {
  if (node_ == nullptr || node_->name == nullptr) return std::string();
  return reinterpret_cast<const char*>(node_->name);
}

bool RuleNode::HasNamespace() const { return node_ != nullptr && node_->ns != nullptr; }

RuleNode::Type RuleNode::NodeType() const {
  if (node_ == nullptr) return Type::None;
  switch (node_->type) {
    case XML_ELEMENT_NODE: return Type::Element;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: return Type::Text;
    default: return Type::Other;
  }
}

RuleNode RuleNode::Parent() const {
  // Only an element counts as a parent: the document element's parent is the document node, so it
  // gets null, as does an unlinked node.
  if (node_ == nullptr || node_->parent == nullptr || node_->parent->type != XML_ELEMENT_NODE) return RuleNode();
  return RuleNode(document_, node_->parent);
}

// Attributes are looked up by their name as written: "remove" is not
// "x:remove", as for "@remove" in the expressions. The library's plain
// lookup would also take a prefixed attribute by its local name.
bool RuleNode::HasAttribute(const std::string& name) const {
  return node_ != nullptr && node_->type == XML_ELEMENT_NODE &&
         xmlHasNsProp(node_, BAD_CAST name.c_str(), nullptr) != nullptr;
}

std::string RuleNode::Attribute(const std::string& name) const {
  if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return std::string();
  // As in HasAttribute, only an attribute without a namespace is read; an empty value and a
  // missing attribute both give "".
  return TakeText(xmlGetNoNsProp(node_, BAD_CAST name.c_str()));
}

void RuleNode::SetAttribute(const std::string& name, const std::string& value) {
  if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return;
  // Null and non-element nodes are ignored without any signal.
  xmlSetProp(node_, BAD_CAST name.c_str(), BAD_CAST value.c_str());
}

std::vector<RuleNode> RuleNode::SelectNodes(const std::string& xpath) const {
  std::vector<RuleNode> nodes;
  if (node_ == nullptr) return nodes;
  // No namespaces are registered on this context, so an expression with a prefix fails to evaluate
  // and selects nothing.
  XPathContext context(document_->Raw());
  if (context.context == nullptr) return nodes;
  // Relative paths such as "and/product" start from this node, not from the document root.
  context.context->node = node_;
  XPathResult result(xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context.context));
  // A failed evaluation and a number, string or boolean result all give an empty vector.
  if (result.object == nullptr || result.object->type != XPATH_NODESET || result.object->nodesetval == nullptr) {
    return nodes;
  }
  xmlNodeSetPtr set = result.object->nodesetval;
  xmlXPathNodeSetSort(set);
  nodes.reserve(static_cast<std::size_t>(set->nodeNr));
  for (int i = 0; i < set->nodeNr; ++i) nodes.emplace_back(document_, set->nodeTab[i]);
  return nodes;
}

RuleNode RuleNode::SelectSingleNode(const std::string& xpath) const {
  std::vector<RuleNode> nodes = SelectNodes(xpath);
  return nodes.empty() ? RuleNode() : nodes.front();
}

std::vector<RuleNode> RuleNode::ChildElements() const {
  std::vector<RuleNode> children;
  if (node_ == nullptr) return children;
  for (xmlNodePtr child = node_->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) children.emplace_back(document_, child);
  }
  return children;
}

RuleNode RuleNode::AppendChild(const RuleNode& child) {
  if (node_ == nullptr || child.node_ == nullptr) return RuleNode();
  xmlNodePtr added = child.node_;
  // A node of another document is deep-copied (the 1 makes the copy recursive), and the caller's
  // node is left as it was. BuildXML uses this to take each parsed file's document element into
  // the tree.
  if (child.document_ != document_) {
    added = xmlDocCopyNode(child.node_, document_->Raw(), 1);
    if (added == nullptr) return RuleNode();
    document_->KeepDetached(added);
  } else {
    // A node of the same document is moved, not copied, so appending a node already in the tree
    // relocates it.
    xmlUnlinkNode(added);
    document_->KeepDetached(added);
  }
  xmlAddChild(node_, added);
  return RuleNode(document_, added);
}

void RuleNode::ReplaceChild(const RuleNode& newChild, const RuleNode& oldChild) {
  if (node_ == nullptr || newChild.node_ == nullptr || oldChild.node_ == nullptr) return;
  // Only a direct child can be replaced, and only by a node of the same document; anything else
  // does nothing.
  if (oldChild.node_->parent != node_ || newChild.document_ != document_) return;
  // newChild is unlinked first so it is not left in two places; oldChild is then kept detached.
  xmlUnlinkNode(newChild.node_);
  document_->KeepDetached(newChild.node_);
  xmlReplaceNode(oldChild.node_, newChild.node_);
  document_->KeepDetached(oldChild.node_);
}

void RuleNode::RemoveChild(const RuleNode& child) {
  if (node_ == nullptr || child.node_ == nullptr || child.node_->parent != node_) return;
  xmlUnlinkNode(child.node_);
  document_->KeepDetached(child.node_);
}

std::string RuleNode::Xml() const {
  if (node_ == nullptr) return std::string();
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return std::string();
  std::string text;
  // Format 0 means no indentation, so a whole tree serialises on one line, which the "Result XML:"
  // log check relies on. A dump error leaves the text empty.
  if (xmlNodeDump(buffer, document_->Raw(), node_, 0, 0) >= 0) {
    text.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
  }
  xmlBufferFree(buffer);
  return text;
}

}  // namespace coexistence
