// The environment-change broadcast, run by the action host.
#include <gtest/gtest.h>

#include "actions/tests/ActionTestSupport.h"
#include "platform/SettingsBroadcast.h"

namespace {

// Each test gets a fresh package holding only the SendBroadcastMessage entry of
// ENVIRONMENT_LIBRARY. The variables named in platform/SettingsBroadcast.h pick the broadcast's
// outcome: one names a file where the broadcast is recorded, the other a failure it returns.
class EnvironmentActionTest : public action_test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    package_ = BuildPackage(ENVIRONMENT_LIBRARY, {"SendBroadcastMessage"});
    ASSERT_FALSE(package_.empty());
  }

  // Only the environment changes between runs; no properties or host arguments are passed.
  action_test::HostResult Broadcast(const std::map<std::string, std::string>& environment) {
    return Run(package_, "SendBroadcastMessage", {}, {}, environment);
  }

  std::string package_;
};

TEST_F(EnvironmentActionTest, BroadcastsTheChange) {
  const std::string record = Folder() + "/broadcast.txt";
  const action_test::HostResult run = Broadcast({{platform::kBroadcastRecordVariable, record}});
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_EQ("Result: 0\nInstall log:\nAction start: SendBroadcastMessage.\n"
            "SendBroadcastMessage: Sending the WM_SETTINGCHANGE message ...\n"
            "SendBroadcastMessage: Sent OK.\n"
            "Action ended: SendBroadcastMessage. Return value 0.\n",
            run.output);
  EXPECT_EQ("WM_SETTINGCHANGE Environment 1000\n", testsupport::ReadFile(record));
}

TEST_F(EnvironmentActionTest, AFailedBroadcastFailsTheAction) {
  const std::pair<const char*, std::string> cases[] = {
      {"5", "5 (Access is denied.\r\n)."},
      {"timeout", "1460 (This operation returned because the timeout period expired.\r\n)."},
  };
  for (const auto& [failure, text] : cases) {
    const action_test::HostResult run = Broadcast({{platform::kBroadcastFailureVariable, failure}});
    // The exit status keeps only the low byte of 1603 (1603 & 0xFF = 67); the full code shows in
    // the "Result: 1603" line.
    EXPECT_EQ(1603 & 0xFF, run.exitStatus);
    EXPECT_NE(std::string::npos, run.output.find("Result: 1603\n")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("SendBroadcastMessage: Sending the WM_SETTINGCHANGE message ...\n"
                                                 "SendBroadcastMessage: SendMessageTimeout() returns the error: " + text))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find(").\nAction ended: SendBroadcastMessage. Return value 1603.\n"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Sent OK.")) << run.output;
  }
}

}  // namespace
