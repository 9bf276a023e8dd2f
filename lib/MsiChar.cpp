/*
 * Converts the build's text to and from UTF-8. The wide build goes through the platform's UTF-16
 * converters; the 8-bit build passes text unchanged.
 */
#include "lib/MsiChar.h"

#include "platform/TextEncoding.h"

namespace msistd {

#if defined(MSISTD_WIDE)
std::string ToUtf8(const string& text) { return platform::Utf16ToUtf8(text); }
string FromUtf8(const std::string& text) { return platform::Utf8ToUtf16(text); }
#else
std::string ToUtf8(const string& text) { return text; }
string FromUtf8(const std::string& text) { return text; }
#endif

}  // namespace msistd
