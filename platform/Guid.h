// Text checks for GUIDs as Windows writes them.
#pragma once
#include <string>

namespace platform {

// True for the braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with
// hexadecimal digits of either case, and nothing around it.
bool IsBracedGuid(const std::string& text);

}  // namespace platform
