// DomString: text in the parser library's 16-bit form (UTF-16), made from the
// system's 8-bit text (UTF-8), and the conversion back. Needs no initialised
// library, so it can also describe a failed initialisation.
#pragma once

#include <string>
#include <type_traits>

#include <xercesc/util/XercesDefs.hpp>

static_assert(std::is_same<XMLCh, char16_t>::value, "the parser's characters are UTF-16 code units");

class DomString {
 public:
  // A null pointer gives the empty text. Bytes that are not valid UTF-8 become U+FFFD.
  explicit DomString(const char* text);
  explicit DomString(const std::string& text);

  const XMLCh* get() const { return value.c_str(); }
  operator const XMLCh*() const { return get(); }  // NOLINT: passed straight to the parser's calls

  // UTF-16 to UTF-8; null gives "", an unpaired surrogate gives U+FFFD.
  static std::string Narrow(const XMLCh* text);

 private:
  std::u16string value;
};
