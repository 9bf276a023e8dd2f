// Text checks for GUIDs as Windows writes them.
#pragma once
#include <string>

namespace platform {

// True for the braced form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with
// hexadecimal digits of either case, and nothing around it.
bool IsBracedGuid(const std::string& text);

// A braced GUID with its letters in upper case, the one form of the code
// however it was written; "" when the text is not a braced GUID.
std::string NormalizedGuid(const std::string& text);

// True when both are braced GUIDs that differ at most in the case of their
// letters: the installer takes "{abc...}" and "{ABC...}" for the same code.
bool IsSameGuid(const std::string& a, const std::string& b);

// The text to compare codes by: a braced GUID in its normal form (as
// NormalizedGuid), any other text as it stands.
std::string GuidKey(const std::string& text);

}  // namespace platform
