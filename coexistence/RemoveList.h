// What an install check whose rules hold leaves in the install session: the
// products to remove without asking ("COEXUPGRADE"), the rows of the remove
// dialog with its paging state and first page, and the properties and
// directories taken from the key paths of installed products and components.
#pragma once

#include "coexistence/RuleNode.h"
#include "lib/msistd.h"

namespace coexistence {

// Fills all of it from the pruned tree (only nodes that held are left).
void FillRemoveList(const msistd::CSession& session, const RuleNode& tree);

}  // namespace coexistence
