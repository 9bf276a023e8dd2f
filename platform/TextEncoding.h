// Conversion between the two text widths of the Windows API: 8-bit text is
// UTF-8 here, wide text is UTF-16 in char16_t units.
#pragma once
#include <string>

namespace platform {

// UTF-8 to UTF-16. Malformed input (bad lead or continuation bytes, overlong
// forms, surrogate code points, values above U+10FFFF, a truncated sequence)
// becomes U+FFFD per offending sequence, so no input is ever dropped silently.
std::u16string Utf8ToUtf16(const std::string& text);
// Same, for a zero-terminated text; a null pointer gives "".
std::u16string Utf8ToUtf16(const char* text);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// Same, for a zero-terminated text; a null pointer gives "".
std::string Utf16ToUtf8(const char16_t* text);

// Length of a zero-terminated UTF-16 text, without the terminator; 0 for null.
std::size_t Utf16Length(const char16_t* text);

}  // namespace platform
