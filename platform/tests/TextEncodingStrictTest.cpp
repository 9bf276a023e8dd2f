// The strict conversions refuse what the lenient ones would replace.
#include <gtest/gtest.h>

#include "platform/TextEncoding.h"

namespace {

TEST(TextEncodingStrictTest, ConvertsWellFormedTextBothWays) {
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBB\xBF";
  std::u16string wide = u"unchanged";
  ASSERT_TRUE(platform::Utf8ToUtf16Strict(utf8, &wide));
  EXPECT_EQ(u"Gr\u00FC\u00DFe \u20AC \U0001F600 \uFEFF", wide);
  std::string back = "unchanged";
  ASSERT_TRUE(platform::Utf16ToUtf8Strict(wide, &back));
  EXPECT_EQ(utf8, back);
  // A replacement character that is really in the text is well-formed.
  ASSERT_TRUE(platform::Utf8ToUtf16Strict("\xEF\xBF\xBD", &wide));
  EXPECT_EQ(u"\uFFFD", wide);
}

TEST(TextEncodingStrictTest, RefusesMalformedUtf8AndLeavesTheOutput) {
  for (const char* bad : {"a\x80" "b", "\xC3", "\xE2\x82x", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
                          "Latin-1 caf\xE9"}) {
    std::u16string out = u"kept";
    EXPECT_FALSE(platform::Utf8ToUtf16Strict(bad, &out)) << bad;
    EXPECT_EQ(u"kept", out);
  }
}

TEST(TextEncodingStrictTest, RefusesUnpairedSurrogates) {
  const std::u16string cases[] = {std::u16string(1, char16_t(0xD800)), std::u16string(u"a") + char16_t(0xDC00),
                                  std::u16string(1, char16_t(0xDBFF)) + u"x"};
  for (const std::u16string& bad : cases) {
    std::string out = "kept";
    EXPECT_FALSE(platform::Utf16ToUtf8Strict(bad, &out));
    EXPECT_EQ("kept", out);
    EXPECT_NE(std::string::npos, platform::Utf16ToUtf8(bad).find("\xEF\xBF\xBD"));  // the lenient form replaces
  }
}

}  // namespace
