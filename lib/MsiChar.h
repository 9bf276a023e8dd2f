// The character width of one build of the installer wrapper. The same sources
// are compiled twice: with MSISTD_WIDE defined for the wide libraries (16-bit
// text, the W functions of the installer) and without it for the 8-bit
// libraries (the A functions; 8-bit text is UTF-8 here).
#pragma once

#include <string>

#if defined(MSISTD_WIDE)
#define MSISTD_TEXT(literal) u##literal
#else
#define MSISTD_TEXT(literal) literal
#endif

namespace msistd {

#if defined(MSISTD_WIDE)
using char_type = char16_t;
#else
using char_type = char;
#endif

// The build's character string: every text the wrapper takes or returns.
using string = std::basic_string<char_type>;

// Text of this build as UTF-8 (debugger output, number formatting) and back.
std::string ToUtf8(const string& text);
string FromUtf8(const std::string& text);

}  // namespace msistd
