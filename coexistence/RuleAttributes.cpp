/*
 * Forwards attribute reads and writes to RuleNode; only setattr adds its own guards.
 */
#include "coexistence/RuleAttributes.h"

namespace coexistence {

std::string attr(const RuleNode& node, const std::string& name) { return node.Attribute(name); }

void setattr(const std::string& value, RuleNode node, const std::string& name) {
  // A null node is skipped too.
  if (value.empty() || node.IsNull()) return;
  node.SetAttribute(name, value);
}

}  // namespace coexistence
