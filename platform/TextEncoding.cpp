#include "TextEncoding.h"

#include <cstdint>
#include <utility>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Marks a malformed sequence inside the decoder; never a code point.
constexpr char32_t kMalformed = 0xFFFFFFFF;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point starting at text[*pos] and advances *pos past it;
// kMalformed for a malformed sequence, advanced past the bytes that belong to it.
char32_t DecodeUtf8Sequence(const std::string& text, std::size_t* pos) {
  const unsigned char lead = static_cast<unsigned char>(text[*pos]);
  ++*pos;
  if (lead < 0x80) return lead;
  int extra;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1; value = lead & 0x1F; minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2; value = lead & 0x0F; minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3; value = lead & 0x07; minimum = 0x10000;
  } else {
    return kMalformed;  // stray continuation byte or invalid lead
  }
  for (int i = 0; i < extra; ++i) {
    if (*pos >= text.size() || !IsContinuation(static_cast<unsigned char>(text[*pos])))
      return kMalformed;  // truncated: the next byte starts afresh
    value = (value << 6) | (static_cast<unsigned char>(text[*pos]) & 0x3F);
    ++*pos;
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kMalformed;
  return value;
}

// Decodes one code point starting at text[*pos] and advances *pos past it.
// A malformed sequence yields U+FFFD, clears *wellFormed (when given) and
// advances past the bytes that belong to it.
char32_t DecodeUtf8(const std::string& text, std::size_t* pos, bool* wellFormed = nullptr) {
  const char32_t value = DecodeUtf8Sequence(text, pos);
  if (value != kMalformed) return value;
  if (wellFormed) *wellFormed = false;
  return kReplacement;
}

void AppendUtf8(char32_t value, std::string* out) {
  if (value < 0x80) {
    out->push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (value >> 6)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (value >> 12)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (value >> 18)));
    out->push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

// Both directions keep going after a malformed piece (replacing it) and clear
// *wellFormed, so the lenient and the strict forms share one decoder.
std::u16string ConvertUtf8ToUtf16(const std::string& text, bool* wellFormed) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t value = DecodeUtf8(text, &pos, wellFormed);
    if (value >= 0x10000) {
      const char32_t offset = value - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
  }
  return out;
}

std::string ConvertUtf16ToUtf8(const std::u16string& text, bool* wellFormed) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    char32_t value = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      value = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      value = kReplacement;
      if (wellFormed) *wellFormed = false;
    }
    AppendUtf8(value, &out);
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) { return ConvertUtf8ToUtf16(text, nullptr); }

std::u16string Utf8ToUtf16(const char* text) {
  return text ? Utf8ToUtf16(std::string(text)) : std::u16string();
}

std::string Utf16ToUtf8(const std::u16string& text) { return ConvertUtf16ToUtf8(text, nullptr); }

std::string Utf16ToUtf8(const char16_t* text) {
  return text ? Utf16ToUtf8(std::u16string(text, Utf16Length(text))) : std::string();
}

bool Utf8ToUtf16Strict(const std::string& text, std::u16string* out) {
  bool wellFormed = true;
  std::u16string converted = ConvertUtf8ToUtf16(text, &wellFormed);
  if (wellFormed) *out = std::move(converted);
  return wellFormed;
}

bool Utf16ToUtf8Strict(const std::u16string& text, std::string* out) {
  bool wellFormed = true;
  std::string converted = ConvertUtf16ToUtf8(text, &wellFormed);
  if (wellFormed) *out = std::move(converted);
  return wellFormed;
}

std::size_t Utf8CharacterLength(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::size_t end = pos;
  return DecodeUtf8Sequence(text, &end) == kMalformed ? 1 : end - pos;
}

std::size_t Utf16Length(const char16_t* text) {
  std::size_t length = 0;
  if (text)
    while (text[length] != 0) ++length;
  return length;
}

}  // namespace platform
