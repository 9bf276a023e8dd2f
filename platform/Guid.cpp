#include "platform/Guid.h"

#include <cctype>

namespace platform {

bool IsBracedGuid(const std::string& text) {
  static const char kPattern[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != sizeof kPattern - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char want = kPattern[i];
    char c = text[i];
    bool ok = want == 'X' ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c == want;
    if (!ok) return false;
  }
  return true;
}

}  // namespace platform
