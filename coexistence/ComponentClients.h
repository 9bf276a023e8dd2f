// Turning a component rule into rules about the installed products that use
// the component (its clients).
#pragma once

#include "coexistence/RuleNode.h"
#include "lib/msistd.h"

namespace coexistence {

// Appends one "product" child to a component rule for every installed client
// whose version lies in the rule's range. False for a null node or another
// element (nothing changed); true otherwise.
bool GetComponentClients(const msistd::CSession& session, RuleNode node);

// Fills in what the machine says about every rule of tree: the product rules
// get their product's data (GetProductInfo), then the component rules their
// clients. Done once per check, before the evaluation.
void AnnotateRules(const msistd::CSession& session, const RuleNode& tree);

}  // namespace coexistence
