#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

struct RoundTripCase {
  const char* utf8;
  std::u16string utf16;
};

TEST(TextEncodingTest, ConvertsBothWaysForWellFormedText) {
  const RoundTripCase cases[] = {
      {"", u""},
      {"plain ASCII", u"plain ASCII"},
      {"Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},        // two-byte forms
      {"\xE2\x82\xAC 5", u"\u20AC 5"},                        // three-byte form
      {"\xF0\x9F\x98\x80", u"\U0001F600"},                    // surrogate pair
      {"\xEF\xBF\xBF", u"\uFFFF"},
  };
  for (const RoundTripCase& c : cases) {
    EXPECT_EQ(c.utf16, platform::Utf8ToUtf16(c.utf8)) << c.utf8;
    EXPECT_EQ(std::string(c.utf8), platform::Utf16ToUtf8(c.utf16)) << c.utf8;
  }
}

TEST(TextEncodingTest, ReplacesMalformedUtf8) {
  const RoundTripCase cases[] = {
      {"a\x80" "b", u"a\uFFFD" "b"},              // stray continuation byte
      {"\xC3", u"\uFFFD"},                       // truncated at the end
      {"\xE2\x82x", u"\uFFFDx"},                 // truncated before a new character
      {"\xC0\xAF", u"\uFFFD"},                   // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD"},               // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},           // above U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const RoundTripCase& c : cases) EXPECT_EQ(c.utf16, platform::Utf8ToUtf16(c.utf8));
}

TEST(TextEncodingTest, ReplacesUnpairedSurrogates) {
  EXPECT_EQ("\xEF\xBF\xBD" "a", platform::Utf16ToUtf8(std::u16string{0xD800, u'a'}));
  EXPECT_EQ("a\xEF\xBF\xBD", platform::Utf16ToUtf8(std::u16string{u'a', 0xDC00}));
  EXPECT_EQ("\xEF\xBF\xBD", platform::Utf16ToUtf8(std::u16string{0xD83D}));
}

TEST(TextEncodingTest, HandlesNullAndTerminatedPointers) {
  EXPECT_EQ(u"", platform::Utf8ToUtf16(static_cast<const char*>(nullptr)));
  EXPECT_EQ("", platform::Utf16ToUtf8(static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(0u, platform::Utf16Length(nullptr));
  EXPECT_EQ(3u, platform::Utf16Length(u"abc"));
  EXPECT_EQ("abc", platform::Utf16ToUtf8(u"abc"));
}

TEST(TextEncodingTest, MeasuresTheCharacterAtAPosition) {
  const struct {
    const char* text;
    std::size_t pos;
    std::size_t length;
  } cases[] = {
      {"a\xC3\xA9", 0, 1},
      {"a\xC3\xA9", 1, 2},
      {"\xE2\x82\xAC", 0, 3},
      {"\xF0\x9F\x98\x80", 0, 4},
      {"\xA9\xA9", 0, 1},  // a stray continuation byte
      {"\xE2\x82", 0, 1},  // truncated
      {"\xC0\x80", 0, 1},  // an overlong form
      {"ab", 2, 0},          // the end
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8CharacterLength(c.text, c.pos), c.length) << c.text;
}

}  // namespace
