#include "common/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlTextTest, EscapesTheFiveMarkupCharacters) {
  struct Case {
    const char* value;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"plain text 1.0", "plain text 1.0"},
      {"Tools & <More>", "Tools &amp; &lt;More&gt;"},
      {"say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
      {"&amp;", "&amp;amp;"},  // an escaped text is escaped again, never taken as markup
      {"C:\\x\r\n%s", "C:\\x\r\n%s"},
      // XML 1.0 cannot carry the other control characters, not even as references.
      {"a\x01" "b\x1f\tc\x7f\x0b", "ab\tc\x7f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.escaped, XmlEscape(std::string(c.value)));
    EXPECT_STREQ(c.escaped, XmlEscape(CountedString(c.value)).CStr());
  }
}

TEST(XmlTextTest, ElementEscapesItsValueOnly) {
  EXPECT_STREQ("<DisplayName>A&amp;B</DisplayName>", XmlElement("DisplayName", "A&B").CStr());
  EXPECT_STREQ("<Version></Version>", XmlElement("Version", "").CStr());
}

}  // namespace
