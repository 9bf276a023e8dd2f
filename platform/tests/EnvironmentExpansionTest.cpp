#include "platform/EnvironmentExpansion.h"

#include <gtest/gtest.h>

#include "platform/Environment.h"

namespace {

class EnvironmentExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetEnv("QM_EXPAND_ONE", "1st");
    platform::SetEnv("QM_EXPAND_Mixed", "mixed");
    platform::SetEnv("QM_EXPAND_EMPTY", "");
    platform::UnsetEnv("QM_EXPAND_UNSET");
  }
  void TearDown() override {
    platform::UnsetEnv("QM_EXPAND_ONE");
    platform::UnsetEnv("QM_EXPAND_Mixed");
    platform::UnsetEnv("QM_EXPAND_EMPTY");
  }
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

}  // namespace
