#include "TextEncodingDetection.h"

#include <bitset>
#include <cstdint>
#include <string>

#include "TextEncoding.h"

namespace platform {
namespace {

// What one reading of the buffer (as it stands, or byte-swapped) shows.
struct UnitFacts {
  bool allAscii16 = true;   // every unit is 0x0001..0x007F
  bool controls = false;    // one of the control units appears
  bool statistics = false;  // high bytes far less varied than low bytes
};

bool IsControlUnit(std::uint16_t unit) {
  return unit == 0x000D || unit == 0x000A || unit == 0x0020 || unit == 0x0009 || unit == 0x3000;
}

// UTF-16 text in one script keeps its high bytes in a narrow band (0 for
// Latin text), while its low bytes spread over many values; 8-bit text mostly
// shows no such difference between even and odd bytes. Text such as "a b c d"
// does, so the caller asks this only of buffers that cannot be 8-bit text
// (see MayBeUtf16ByStatistics).
bool LooksLikeUtf16ByStatistics(const std::bitset<256>& lowBytes, const std::bitset<256>& highBytes,
                                std::size_t units) {
  return units >= 8 && highBytes.count() * 3 < lowBytes.count();
}

UnitFacts Examine(const unsigned char* bytes, std::size_t units, bool swapped, bool mayBeUtf16ByStatistics) {
  UnitFacts facts;
  std::bitset<256> lowBytes;
  std::bitset<256> highBytes;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned char low = bytes[2 * i + (swapped ? 1 : 0)];
    const unsigned char high = bytes[2 * i + (swapped ? 0 : 1)];
    const std::uint16_t unit = static_cast<std::uint16_t>(low | (high << 8));
    if (unit == 0 || unit > 0x7F) facts.allAscii16 = false;
    if (IsControlUnit(unit)) facts.controls = true;
    lowBytes.set(low);
    highBytes.set(high);
  }
  facts.statistics = mayBeUtf16ByStatistics && LooksLikeUtf16ByStatistics(lowBytes, highBytes, units);
  return facts;
}

// Text in the 8-bit code page (UTF-8 here) is well-formed and holds no
// control bytes other than tab, line feed and carriage return.
bool MayBeUtf16ByStatistics(const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] < 0x20 && bytes[i] != '\t' && bytes[i] != '\n' && bytes[i] != '\r') return true;
  }
  std::u16string ignored;
  return !Utf8ToUtf16Strict(std::string(reinterpret_cast<const char*>(bytes), size), &ignored);
}

bool HasIllegalUnit(const unsigned char* bytes, std::size_t units) {
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint16_t unit = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    // A reversed mark counts only inside the text; at the start it is the
    // reverse signature.
    if (unit == 0x0000 || unit == 0xFFFF || unit == 0x0A0D || (unit == 0xFFFE && i > 0)) return true;
  }
  return false;
}

bool HasZeroByte(const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] == 0) return true;
  return false;
}

}  // namespace

bool IsTextUnicode(const void* buffer, std::size_t size, int* tests) {
  const int wanted = tests ? *tests : kTextUnicodeAllTests;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  int passed = 0;
  if (size % 2 != 0) passed |= kTextUnicodeOddLength;
  if (bytes != nullptr && HasZeroByte(bytes, size)) passed |= kTextUnicodeNullBytes;
  const std::size_t units = bytes != nullptr ? size / 2 : 0;
  if (units > 0) {
    const std::uint16_t first = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    if (first == 0xFEFF) passed |= kTextUnicodeSignature;
    if (first == 0xFFFE) passed |= kTextUnicodeReverseSignature;
    if (HasIllegalUnit(bytes, units)) passed |= kTextUnicodeIllegalChars;
    // The statistics tests need a decode of the whole buffer: only when asked.
    const bool statistics = (wanted & (kTextUnicodeStatistics | kTextUnicodeReverseStatistics)) != 0 &&
                            MayBeUtf16ByStatistics(bytes, size);
    const UnitFacts straight = Examine(bytes, units, false, statistics);
    const UnitFacts swapped = Examine(bytes, units, true, statistics);
    if (straight.allAscii16) passed |= kTextUnicodeAscii16;
    if (straight.controls) passed |= kTextUnicodeControls;
    if (straight.statistics) passed |= kTextUnicodeStatistics;
    if (swapped.allAscii16) passed |= kTextUnicodeReverseAscii16;
    if (swapped.controls) passed |= kTextUnicodeReverseControls;
    if (swapped.statistics) passed |= kTextUnicodeReverseStatistics;
  }
  passed &= wanted;
  if (tests) *tests = passed;

  if (size < 2) return false;
  if (passed & kTextUnicodeSignature) return true;
  const int positive = kTextUnicodeAscii16 | kTextUnicodeStatistics | kTextUnicodeControls;
  return (passed & positive) != 0 && (passed & kTextUnicodeNotUnicodeMask) == 0 &&
         (passed & kTextUnicodeReverseSignature) == 0;
}

}  // namespace platform
