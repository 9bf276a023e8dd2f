// The rule tree of a package: every rule file of its Binary table (a row whose
// name holds "CoExistence") merged under one "and" root.
#pragma once

#include "coexistence/RuleNode.h"
#include "lib/msistd.h"

namespace coexistence {

// The root of a new rule tree, or a null node when the package has no rule
// file that could be loaded. Logs through session with the caller's prefix.
RuleNode BuildXML(const msistd::CSession& session);

}  // namespace coexistence
