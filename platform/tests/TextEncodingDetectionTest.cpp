#include "platform/TextEncodingDetection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Little-endian UTF-16 bytes of a text, with or without the byte-order mark.
std::string Utf16Bytes(const std::u16string& text, bool mark) {
  std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::string Swapped(const std::string& bytes) {
  std::string swapped = bytes;
  for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  return swapped;
}

struct DetectionCase {
  const char* name;
  std::string bytes;
  bool unicode;
  int mustPass;     // bits that must be set in the result
  int mustNotPass;  // bits that must be clear
};

TEST(TextEncodingDetectionTest, JudgesCommonFiles) {
  using namespace platform;
  const DetectionCase cases[] = {
      {"UTF-16 with mark", Utf16Bytes(u"key=value\r\n", true), true, kTextUnicodeSignature | kTextUnicodeControls,
       kTextUnicodeNotUnicodeMask},
      {"UTF-16 without mark", Utf16Bytes(u"key=value\r\nname=x\r\n", false), true,
       kTextUnicodeAscii16 | kTextUnicodeControls | kTextUnicodeNullBytes, kTextUnicodeSignature},
      {"UTF-16 Cyrillic without controls", Utf16Bytes(u"\u043F\u0440\u0438\u0432\u0435\u0442\u043C\u0438\u0440\u0434\u0430", false),
       true, kTextUnicodeStatistics, kTextUnicodeAscii16},
      {"UTF-8", "name=Gr\xC3\xBC\xC3\x9F" "e\nsecond line\n", false, 0,
       kTextUnicodeNullBytes | kTextUnicodeAscii16 | kTextUnicodeStatistics},
      {"spaced letters", "a b c d e f g h i j k l m n o p q r s t ", false, 0, kTextUnicodeStatistics},
      {"UTF-8 with mark", "\xEF\xBB\xBFkey=value\n", false, 0, kTextUnicodeSignature},
      {"odd length", "abc", false, kTextUnicodeOddLength, 0},
      {"one byte", "a", false, kTextUnicodeOddLength, 0},
      {"big-endian UTF-16", Swapped(Utf16Bytes(u"key=value\r\n", true)), false,
       kTextUnicodeReverseSignature | kTextUnicodeReverseControls, kTextUnicodeSignature},
      {"mark and odd length", Utf16Bytes(u"ab", true) + "x", true, kTextUnicodeSignature | kTextUnicodeOddLength, 0},
      {"packed CR LF", "ab\r\ncd", false, kTextUnicodeIllegalChars, 0},
      {"binary", std::string("\x00\x01\x02\x03\xFF\xFF", 6), false, kTextUnicodeNullBytes | kTextUnicodeIllegalChars, 0},
  };
  for (const DetectionCase& c : cases) {
    int tests = kTextUnicodeAllTests;
    EXPECT_EQ(c.unicode, IsTextUnicode(c.bytes.data(), c.bytes.size(), &tests)) << c.name;
    EXPECT_EQ(c.mustPass, tests & c.mustPass) << c.name << " result " << std::hex << tests;
    EXPECT_EQ(0, tests & c.mustNotPass) << c.name << " result " << std::hex << tests;
  }
}

TEST(TextEncodingDetectionTest, ReportsOnlyTheTestsAskedFor) {
  const std::string bytes = Utf16Bytes(u"a b\r\n", true);
  int tests = platform::kTextUnicodeSignature;
  EXPECT_TRUE(platform::IsTextUnicode(bytes.data(), bytes.size(), &tests));
  EXPECT_EQ(platform::kTextUnicodeSignature, tests);
  EXPECT_TRUE(platform::IsTextUnicode(bytes.data(), bytes.size(), nullptr));
  tests = platform::kTextUnicodeAllTests;
  EXPECT_FALSE(platform::IsTextUnicode(bytes.data(), 0, &tests));
  EXPECT_EQ(0, tests);
}

}  // namespace
