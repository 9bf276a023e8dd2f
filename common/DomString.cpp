#include "common/DomString.h"

#include "platform/TextEncoding.h"

DomString::DomString(const char* text) : value(platform::Utf8ToUtf16(text)) {}

DomString::DomString(const std::string& text) : value(platform::Utf8ToUtf16(text)) {}

std::string DomString::Narrow(const XMLCh* text) { return platform::Utf16ToUtf8(text); }
