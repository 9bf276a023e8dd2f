#include "platform/EnvironmentExpansion.h"

#include <gtest/gtest.h>

#include "platform/Environment.h"

#include "tests/support/ScopedEnvironment.h"

namespace {

class EnvironmentExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("QM_EXPAND_ONE", "1st");
    environment_.Set("QM_EXPAND_Mixed", "mixed");
    environment_.Set("QM_EXPAND_EMPTY", "");
    environment_.Unset("QM_EXPAND_UNSET");
  }
  testsupport::ScopedEnvironment environment_;
};

TEST_F(EnvironmentExpansionTest, ReplacesSetVariablesAndKeepsTheRest) {
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"%QM_EXPAND_ONE%", "1st"},
      {"a%QM_EXPAND_ONE%b%QM_EXPAND_ONE%c", "a1stb1stc"},
      {"%qm_expand_mixed%", "mixed"},
      {"[%QM_EXPAND_EMPTY%]", "[]"},
      {"%QM_EXPAND_UNSET%", "%QM_EXPAND_UNSET%"},
      {"%QM_EXPAND_UNSET%QM_EXPAND_ONE%", "%QM_EXPAND_UNSET1st"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"50% of %QM_EXPAND_ONE%", "50% of 1st"},
      {"%QM_EXPAND_ONE%%", "1st%"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expanded, platform::ExpandEnvironmentStrings(c.text)) << c.text;
}

// The lookup that the expansion, the installer's conditions and its formatted
// texts share: the name as written wins over a name that differs in case.
TEST_F(EnvironmentExpansionTest, NamesAreLookedUpAsWrittenThenInAnyCase) {
  environment_.Set("QM_EXPAND_TWICE", "upper");
  environment_.Set("qm_expand_twice", "lower");
  const struct {
    const char* name;
    bool found;
    const char* value;
  } cases[] = {
      {"QM_EXPAND_TWICE", true, "upper"}, {"qm_expand_twice", true, "lower"},
      {"qm_expand_one", true, "1st"},     {"Qm_Expand_Empty", true, ""},
      {"qm_expand_unset", false, ""},     {"QM_EXPAND_ON", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string value;
    EXPECT_EQ(c.found, platform::GetEnvIgnoringCase(c.name, &value)) << c.name;
    EXPECT_EQ(c.value, value) << c.name;
  }
  EXPECT_TRUE(platform::GetEnvIgnoringCase("qm_expand_one", nullptr));
}

}  // namespace
