#include "platform/Guid.h"

#include <gtest/gtest.h>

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

}  // namespace
