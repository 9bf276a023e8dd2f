/*
 * Copies the named attributes of one DOM element into text values the caller owns, and tests a
 * node's element name; both convert the DOM text through DomString::Narrow.
 */
#include "common/ReadAttributeList.h"

#include "common/DomString.h"

void ReadAttributeList(const xercesc::DOMElement* element, const AttributeTarget* table) {
  if (element == nullptr || table == nullptr) return;
  for (const AttributeTarget* entry = table; entry->name != nullptr; ++entry) {
    const xercesc::DOMAttr* attribute = element->getAttributeNode(DomString(entry->name));
    // An absent attribute leaves its target with whatever value it had before.
    if (attribute == nullptr) continue;
    *entry->target = CountedString(DomString::Narrow(attribute->getValue()).c_str()).Trimmed();
  }
}

bool IsElementNamed(const xercesc::DOMNode* node, const char* name) {
  return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
         DomString::Narrow(node->getNodeName()) == name;
}
