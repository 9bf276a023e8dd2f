#include "platform/TextCase.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCaseTest, LettersOfEveryScriptGoToUpperCase) {
  const struct {
    const char* text;
    const char* upper;
  } cases[] = {
      {"", ""},
      {"abc XYZ 123 _-.", "ABC XYZ 123 _-."},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},                      // "été"
      {"gr\xC3\xBC\xC3\x9F" "e", "GR\xC3\x9C\xC3\x9F" "E"},              // "grüße": ß has no one-letter capital
      {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93"},          // Greek
      {"\xD0\xBC\xD0\xB8\xD1\x80", "\xD0\x9C\xD0\x98\xD0\xA0"},          // Cyrillic
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},          // no case
      {"a\xF0\x9F\x98\x80" "b", "A\xF0\x9F\x98\x80" "B"},                // a pair stays whole
      {"a\xFF" "b\xC3", "A\xFF" "B\xC3"},                                // malformed: ASCII only, bytes kept
  };
  for (const auto& c : cases) EXPECT_EQ(c.upper, platform::UpperCaseText(c.text)) << c.text;
}

}  // namespace
