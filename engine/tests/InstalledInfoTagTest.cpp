#include "engine/InstalledInfoTag.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A version source for the rule: installed versions by product code, and the
// codes that were asked, in order.
struct FakeInstalls {
  std::map<std::string, std::string> installed;
  std::vector<std::string> asked;

  InstalledInfoTag::VersionCheck Check() {
    return [this](const CountedString& code, const CountedString& expected, CountedString& version) {
      asked.push_back(code.CStr());
      auto found = installed.find(code.CStr());
      if (found == installed.end()) return 3;
      version = found->second.c_str();
      return std::string(expected.CStr()) == found->second ? 0 : 1;
    };
  }
};

const char* Element(const char* version) {
  static std::string text;
  text = std::string("<InstalledInfo><Version>") + version +
         "</Version><SupportType></SupportType><SupportStatus></SupportStatus></InstalledInfo>";
  return text.c_str();
}

// The codes are asked in order, empty fields included, until one is installed;
// its element is appended to what out held. When none is installed out ends
// empty.
TEST(InstalledInfoTag, CodesAreAskedInOrderUntilOneIsInstalled) {
  const struct {
    const char* name;
    std::map<std::string, std::string> installed;
    const char* codes;
    const char* expected;
    const char* before;  // what out holds before the call
    int result;
    const char* version;  // of the element; null for none
    std::vector<std::string> asked;
  } cases[] = {
      {"second code installed in an older version", {{"{B}", "2.0"}}, "{A},{B}", "2.1", "", 1, "2.0", {"{A}", "{B}"}},
      {"the first installed code stops the search", {{"{A}", "3.0"}, {"{B}", "4.0"}}, "{A},{B}", "3.0", "", 1, "3.0",
       {"{A}"}},
      {"an empty list makes one check with an empty code", {}, "", "1.0", "stale", 3, nullptr, {""}},
      {"empty fields are asked too", {{"{B}", "1.0"}}, ",{A},,{B},{C}", "1.0", "", 1, "1.0", {"", "{A}", "", "{B}"}},
      {"a trailing comma is an empty last code", {}, "{A},", "1.0", "stale", 3, nullptr, {"{A}", ""}},
  };
  for (const auto& c : cases) {
    FakeInstalls installs;
    installs.installed = c.installed;
    CountedString out(c.before);
    EXPECT_EQ(InstalledInfoTag::Build(installs.Check(), c.codes, c.expected, out), c.result) << c.name;
    EXPECT_STREQ(out.CStr(), c.version == nullptr ? "" : Element(c.version)) << c.name;
    EXPECT_EQ(installs.asked, c.asked) << c.name;
  }
}

TEST(InstalledInfoTag, LastOfManyCodesIsFound) {
  FakeInstalls installs;
  installs.installed["{1999}"] = "5.0";
  std::string codes;
  for (int i = 0; i < 2000; ++i) codes += (i > 0 ? ",{" : "{") + std::to_string(i) + "}";
  CountedString out;
  EXPECT_EQ(InstalledInfoTag::Build(installs.Check(), codes.c_str(), "5.0", out), 1);
  EXPECT_STREQ(out.CStr(), Element("5.0"));
  ASSERT_EQ(installs.asked.size(), 2000u);
  EXPECT_EQ(installs.asked[1234], "{1234}");
}

TEST(InstalledInfoTag, VersionIsTrimmedAndEscaped) {
  FakeInstalls installs;
  installs.installed["{A}"] = " \t1.0<beta> ";
  CountedString out;
  EXPECT_EQ(InstalledInfoTag::Build(installs.Check(), "{A}", "1.0", out), 1);
  EXPECT_STREQ(out.CStr(), Element("1.0&lt;beta&gt;"));
}

TEST(InstalledInfoTag, InstalledWithoutVersionCountsAsNotInstalled) {
  // A check that reports a result but no version gives no element.
  auto check = [](const CountedString&, const CountedString&, CountedString& version) {
    version = "  ";
    return 0;
  };
  CountedString out;
  EXPECT_EQ(InstalledInfoTag::Build(check, "{A}", "1.0", out), 0);
  EXPECT_STREQ(out.CStr(), "");
}

TEST(InstalledInfoTag, FailingCheckGivesMinusOne) {
  auto check = [](const CountedString&, const CountedString&, CountedString&) -> int {
    throw std::runtime_error("installer service gone");
  };
  CountedString out;
  EXPECT_EQ(InstalledInfoTag::Build(check, "{A}", "1.0", out), -1);
}

}  // namespace
