// Hidden values: the names an "MsiHiddenProperties" value lists, and lines
// with those properties' values hidden.
#include "platform/HiddenValues.h"

#include <gtest/gtest.h>

namespace {

TEST(HiddenValuesTest, NamesAreSeparatedBySemicolonsWithoutBlanksOrEmptyNames) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(platform::HiddenPropertyNames(""), Names{});
  EXPECT_EQ(platform::HiddenPropertyNames("PASS"), Names{"PASS"});
  EXPECT_EQ(platform::HiddenPropertyNames(" PASS ;;\tKEY;"), (Names{"PASS", "KEY"}));
  EXPECT_EQ(platform::HiddenPropertyNames(" ; "), Names{});
}

struct HideCase {
  const char* name;
  std::string text;
  std::vector<std::string> values;
  std::string expected;
};

class HiddenValuesHide : public ::testing::TestWithParam<HideCase> {};

TEST_P(HiddenValuesHide, HidesEveryOccurrenceAndLeavesTheRest) {
  const HideCase& c = GetParam();
  EXPECT_EQ(platform::WithValuesHidden(c.text, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenValuesHide,
    ::testing::Values(HideCase{"NoValues", "pass pw", {}, "pass pw"},
                      HideCase{"EmptyValueHidesNothing", "pass pw", {""}, "pass pw"},
                      HideCase{"EveryOccurrence", "pw/pw:pw", {"pw"}, "**********/**********:**********"},
                      HideCase{"ValueNotInTheText", "nothing here", {"pw"}, "nothing here"},
                      // A value that holds another one is hidden whole, whatever the order.
                      HideCase{"LongerValueFirst", "user pw-admin, pass pw", {"pw", "pw-admin"},
                               "user **********, pass **********"},
                      HideCase{"WholeText", "pw", {"pw"}, "**********"}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

}  // namespace
