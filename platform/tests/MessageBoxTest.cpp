#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

TEST(MessageBoxTest, DefaultAnswerFollowsStyleAndDefaultButton) {
  struct Case {
    unsigned style;
    int answer;
  } cases[] = {
      {kMbOk | kMbIconError, kIdOk},
      {kMbYesNo | kMbIconQuestion, kIdYes},
      {kMbYesNo | kMbIconQuestion | kMbDefButton2, kIdNo},
      {kMbYesNoCancel | kMbDefButton3, kIdCancel},
      {kMbOkCancel | kMbDefButton3, kIdOk},  // beyond the buttons: the first
      {kMbRetryCancel | kMbDefButton2, kIdCancel},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, DefaultAnswer(c.style)) << std::hex << c.style;
}

TEST(MessageBoxTest, ConsoleBoxWritesCaptionAndTextToStderrAndLog) {
  std::string logged;
  MessageBoxLogger previous = SetMessageBoxLogger([&](const std::string& line) { logged += line; });
  testing::internal::CaptureStderr();
  int answer = ShowMessageBox("Unable to find file brimlake", "Install cannot continue", kMbOk | kMbIconError);
  std::string err = testing::internal::GetCapturedStderr();
  SetMessageBoxLogger(previous);
  EXPECT_EQ(kIdOk, answer);
  EXPECT_EQ("Install cannot continue: Unable to find file brimlake\n", err);
  EXPECT_NE(std::string::npos, logged.find("Install cannot continue"));
  EXPECT_NE(std::string::npos, logged.find("Unable to find file brimlake"));
  EXPECT_NE(std::string::npos, logged.find("answer: 1"));
}

TEST(MessageBoxTest, InjectedAnswersAreTakenInTurnThenTheDefault) {
  testing::internal::CaptureStderr();
  {
    ScopedMessageBoxAnswers answers({kIdNo, kIdYes});
    EXPECT_EQ(kIdNo, ShowMessageBox("q1", "c", kMbYesNo));
    EXPECT_EQ(kIdYes, ShowMessageBox("q2", "c", kMbYesNo | kMbDefButton2));
    EXPECT_EQ(kIdNo, ShowMessageBox("q3", "c", kMbYesNo | kMbDefButton2));
    ASSERT_EQ(3u, answers.Shown().size());
    EXPECT_EQ("q2", answers.Shown()[1].text);
    EXPECT_EQ(kIdNo, answers.Shown()[1].defaultAnswer);
  }
  EXPECT_EQ("", testing::internal::GetCapturedStderr());  // nothing reached the console
}

}  // namespace
