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

// Strict forms, for text that is written back to files: false (and *out left
// as it was) when the input holds anything that is not well-formed, instead of
// replacing it. (Windows: MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS, which
// fail with ERROR_NO_UNICODE_TRANSLATION.)
bool Utf8ToUtf16Strict(const std::string& text, std::u16string* out);
bool Utf16ToUtf8Strict(const std::u16string& text, std::string* out);

// The number of bytes of the well-formed UTF-8 character that starts at
// text[pos]; 1 for a byte that starts none (a stray or truncated piece), 0 at
// or past the end.
std::size_t Utf8CharacterLength(const std::string& text, std::size_t pos);

// Length of a zero-terminated UTF-16 text, without the terminator; 0 for null.
std::size_t Utf16Length(const char16_t* text);

}  // namespace platform
