// Deciding whether the rules of a rule tree hold on this machine: product
// rules annotated with what is installed, the package's own product taken out,
// the tree evaluated bottom-up into "result" attributes, and the node whose
// message explains a failure.
#pragma once

#include <string>

#include "coexistence/RuleNode.h"
#include "lib/msistd.h"

namespace coexistence {

// Whether version lies in the inclusive range [minver, maxver]; each text is
// formatted against the session first, an empty bound is no bound and an
// empty version lies in every range.
bool CheckVersionRange(const std::string& version, const msistd::CSession& session, const std::string& minver,
                       const std::string& maxver);
// CheckVersionRange of the node's version against its own bounds.
bool CheckNodeVersion(const msistd::CSession& session, const RuleNode& node);

// Completes a product rule with the installed product's location, name and
// version where the rule has none; false for a null node or another element.
bool GetProductInfo(const msistd::CSession& session, RuleNode node);

// Takes the product rules for productCode out of tree: removed, or marked
// "forcefalse" when keepEvaluated is set and the rule has a result already.
// A code that is not a braced GUID names no rule. Returns tree.
RuleNode FilterProduct(RuleNode tree, const std::string& productCode, bool keepEvaluated);

bool CheckComponent(const msistd::CSession& session, RuleNode node);
bool CheckProduct(const msistd::CSession& session, RuleNode node);
// Evaluates node and everything below it; every rule reached gets its result,
// but one of an unknown relation, which holds without one.
bool Evaluate(const msistd::CSession& session, RuleNode node);

// The node whose message explains the failure of a pruned tree; null when no
// group or failed rule qualifies.
RuleNode FindKeyErrorNode(const RuleNode& tree, const msistd::CSession& session);

// A copy of session whose log prefix is session's followed by prefix.
msistd::CSession SessionWithPrefix(const msistd::CSession& session, const std::string& prefix);

}  // namespace coexistence
