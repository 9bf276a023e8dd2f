// Letter case of UTF-8 text (Windows: CharUpper, which the comparisons that
// ignore case go through).
#pragma once
#include <string>

namespace platform {

// The text with every letter in upper case: each character of the Basic
// Multilingual Plane by its simple Unicode mapping ("é" gives "É", "ä" "Ä"),
// one UTF-16 unit at a time as CharUpper maps them; other characters stay.
// Text that is not well-formed UTF-8 gets only its ASCII letters mapped, and
// keeps every byte it has otherwise.
std::string UpperCaseText(const std::string& text);

}  // namespace platform
