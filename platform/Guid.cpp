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

bool IsSameGuid(const std::string& a, const std::string& b) {
  if (!IsBracedGuid(a) || !IsBracedGuid(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Both are hexadecimal digits or the same punctuation here; setting the
    // bit 0x20 puts a letter in lower case and leaves digits and "{-}" alone.
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

}  // namespace platform
