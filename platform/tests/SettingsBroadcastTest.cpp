#include "platform/SettingsBroadcast.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(SettingsBroadcastTest, SucceedsAndRecordsTheCall) {
  testsupport::ScratchFolder scratch;
  testsupport::ScopedEnvironment environment;
  const std::string record = scratch.Path().string() + "/broadcast.txt";
  environment.Set(platform::kBroadcastRecordVariable, record);
  environment.Unset(platform::kBroadcastFailureVariable);
  int error = -1;
  EXPECT_TRUE(platform::BroadcastSettingChange("Environment", 1000, &error));
  EXPECT_EQ(-1, error);
  EXPECT_EQ("WM_SETTINGCHANGE Environment 1000\n", testsupport::ReadFile(record));
}

TEST(SettingsBroadcastTest, FailsAsTheTestHookAsks) {
  testsupport::ScopedEnvironment environment;
  environment.Unset(platform::kBroadcastRecordVariable);
  const std::pair<const char*, int> cases[] = {{"timeout", platform::kErrorTimeout}, {"5", 5}, {"1400", 1400}};
  for (const auto& [failure, code] : cases) {
    environment.Set(platform::kBroadcastFailureVariable, failure);
    int error = 0;
    EXPECT_FALSE(platform::BroadcastSettingChange("Environment", 1000, &error)) << failure;
    EXPECT_EQ(code, error) << failure;
  }
}

}  // namespace
