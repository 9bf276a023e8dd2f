// Reading and writing the attributes of rule nodes. An absent attribute reads
// as the empty text, and writing the empty text never creates or changes one.
#pragma once

#include <string>

#include "coexistence/RuleNode.h"

namespace coexistence {

// The value of the attribute name of node; "" when there is none (or no node).
std::string attr(const RuleNode& node, const std::string& name);

// Sets the attribute name of node to value, replacing an attribute of that
// name; an empty value leaves the node as it is.
void setattr(const std::string& value, RuleNode node, const std::string& name);

}  // namespace coexistence
