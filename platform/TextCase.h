// Letter case of UTF-8 text (Windows: CharUpper, which the comparisons that
// ignore case go through).
#pragma once
#include <string>

namespace platform {

// An ASCII letter in the other letter case; every other byte or unit as it is.
// Names, codes and keywords are compared through these, whatever the locale:
// the C library's tolower and toupper follow the user's (under Turkish, "I"
// and "i" are not each other's case, and a single-byte locale maps bytes of
// UTF-8 text).
template <typename Unit>
constexpr Unit AsciiLower(Unit c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Unit>(c - 'A' + 'a') : c;
}

template <typename Unit>
constexpr Unit AsciiUpper(Unit c) {
  return c >= 'a' && c <= 'z' ? static_cast<Unit>(c - 'a' + 'A') : c;
}

// The text with its ASCII letters in lower (upper) case, as above.
inline std::string AsciiLowerText(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

inline std::string AsciiUpperText(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

// The text with every letter in upper case: each character of the Basic
// Multilingual Plane by its simple Unicode mapping ("é" gives "É", "ä" "Ä"),
// one UTF-16 unit at a time as CharUpper maps them; other characters stay.
// Text that is not well-formed UTF-8 gets only its ASCII letters mapped, and
// keeps every byte it has otherwise.
std::string UpperCaseText(const std::string& text);

}  // namespace platform
