#include "platform/TextCase.h"

#include <locale.h>
#include <wctype.h>

#include "platform/TextEncoding.h"

namespace platform {
namespace {

// The Unicode case mappings of the C.UTF-8 locale, whatever locale the
// program runs in; null where the system has no such locale.
locale_t UnicodeCase() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string UpperCaseText(const std::string& text) {
  std::u16string wide;
  const locale_t locale = UnicodeCase();
  if (locale == static_cast<locale_t>(nullptr) || !Utf8ToUtf16Strict(text, &wide)) return AsciiUpperText(text);
  for (char16_t& unit : wide) {
    if (unit < 0x80) {
      unit = AsciiUpper(unit);
    } else if (unit < 0xD800 || unit > 0xDFFF) {  // the halves of a pair stay as they are
      const wint_t upper = ::towupper_l(static_cast<wint_t>(unit), locale);
      if (upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF)) unit = static_cast<char16_t>(upper);
    }
  }
  return Utf16ToUtf8(wide);
}

}  // namespace platform
