#include "platform/Guid.h"

namespace platform {
namespace {

// ASCII only, whatever the locale says.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsBracedGuid(const std::string& text) {
  static const char kPattern[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != sizeof kPattern - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char want = kPattern[i];
    char c = text[i];
    bool ok = want == 'X' ? IsHexDigit(c) : c == want;
    if (!ok) return false;
  }
  return true;
}

std::string NormalizedGuid(const std::string& text) {
  if (!IsBracedGuid(text)) return std::string();
  std::string code = text;
  for (char& c : code) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');  // a braced GUID has no other letters
  }
  return code;
}

std::string GuidKey(const std::string& text) {
  const std::string code = NormalizedGuid(text);
  return code.empty() ? text : code;
}

bool IsSameGuid(const std::string& a, const std::string& b) {
  const std::string code = NormalizedGuid(a);
  return !code.empty() && code == NormalizedGuid(b);
}

}  // namespace platform
