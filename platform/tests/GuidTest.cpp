#include "platform/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GuidTest, AcceptsOnlyTheBracedForm) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"{12345678-9ABC-DEF0-1234-56789ABCDEF0}", true},
      {"{12345678-9abc-def0-1234-56789abcdef0}", true},
      {"12345678-9ABC-DEF0-1234-56789ABCDEF0", false},
      {"{12345678-9ABC-DEF0-1234-56789ABCDEF0} ", false},
      {" {12345678-9ABC-DEF0-1234-56789ABCDEF0}", false},
      {"{12345678-9ABC-DEF0-1234-56789ABCDEFG}", false},
      {"{123456789ABC-DEF0-1234-56789ABCDEF0-}", false},
      {"{../../etc/passwd-xxxxxxxxxxxxxxxxxxxx}", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, platform::IsBracedGuid(c.text)) << c.text;
}

TEST(GuidTest, CodesThatDifferOnlyInLetterCaseAreTheSame) {
  const std::string code = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
  const struct {
    const char* other;
    bool same;
  } cases[] = {
      {"{12345678-9ABC-DEF0-1234-56789ABCDEF0}", true},
      {"{12345678-9abc-def0-1234-56789abcdef0}", true},
      {"{12345678-9aBc-DeF0-1234-56789AbCdEf0}", true},
      {"{12345678-9ABC-DEF0-1234-56789ABCDEF1}", false},
      {"{12345678-9ABC-DEF0-1234-56789ABCDEFA}", false},  // a digit is no letter of either case
      {"12345678-9ABC-DEF0-1234-56789ABCDEF0", false},
      {"{12345678-9ABC-DEF0-1234-56789ABCDEF0} ", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.same, platform::IsSameGuid(code, c.other)) << c.other;
    EXPECT_EQ(c.same, platform::IsSameGuid(c.other, code)) << c.other;
  }
  // The key to compare by: one form of a code, any other text as it stands.
  EXPECT_EQ(platform::GuidKey("{12345678-9abc-def0-1234-56789abcdef0}"), code);
  EXPECT_EQ(platform::GuidKey(code), code);
  EXPECT_EQ(platform::GuidKey("{abc}"), "{abc}");
  EXPECT_EQ(platform::GuidKey(""), "");
  // Texts that are not codes are never the same code, not even as themselves.
  EXPECT_FALSE(platform::IsSameGuid("{A}", "{A}"));
  EXPECT_FALSE(platform::IsSameGuid("", ""));
}

}  // namespace
