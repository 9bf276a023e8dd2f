// Expansion of environment-variable references (Windows: ExpandEnvironmentStrings).
#pragma once
#include <string>

namespace platform {

// Replaces every %NAME% by the value of the variable NAME. The name is looked
// up as written first, then without regard to case (Windows names ignore
// case). A reference to a variable that is not set, "%%" and a "%" without a
// closing one stay as they are.
std::string ExpandEnvironmentStrings(const std::string& text);

}  // namespace platform
