// The two ends of a dependency question inside the product that is asked:
// the rundll32 entry that opens the product and runs its dependency-check
// action, and that action, which answers by the product's own rules.
#pragma once

#include "platform/installer/MsiTypes.h"

namespace coexistence {

// Answers "<product code> <code of the product being removed>": opens the
// product without user interface, sets its "COEXCOMPCODE" and runs its
// dependency-check action. Returns the action's result (1603: it depends),
// or kQuestionNotUnderstood / kProductNotOpened when nothing was asked.
int AnswerDependencyQuestion(const char* commandLine);

// 1603 when the product of the session depends on the product named by
// "COEXCOMPCODE": its rules hold now and fail once that product is gone.
UINT CheckDependency(MSIHANDLE install);

}  // namespace coexistence
