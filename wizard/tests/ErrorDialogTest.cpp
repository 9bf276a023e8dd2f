#include "wizard/CErrorDialog.h"

#include <gtest/gtest.h>

#include "wizard/CWizardData.h"
#include "wizard/tests/ScreenCapture.h"

namespace {

using screentest::Button;
using Screen = screentest::Opened<CErrorDialog>;

TEST(ErrorDialogTest, ShowsTheSharedHeaderAndTheErrorTextWithBackOnly) {
  screentest::Application();
  CWizardData data;
  data.SetScreenTitle("Install has exited");
  data.SetScreenSubtitle("");
  Screen screen(&data, nullptr);
  screen.SetError("You may install at a later time.");
  screen.Open();
  const QImage image = screentest::Capture(screen, "error");

  EXPECT_STREQ("You may install at a later time.", screen.ErrorText().CStr());
  EXPECT_EQ("Trelliswing", screen.windowTitle().toStdString());
  EXPECT_TRUE(Button(screen, CDialogBase::kBackId)->isEnabled());
  EXPECT_FALSE(Button(screen, CDialogBase::kNextId)->isEnabled());
  EXPECT_TRUE(Button(screen, CDialogBase::kCancelId)->isEnabled());
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, CDialogBase::kHeaderId)), 100);
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, CErrorDialog::kErrorTextId)), 100);
  // The error text stays clear of the footer and the buttons.
  EXPECT_LE(screen.GetDlgItem(CErrorDialog::kErrorTextId)->geometry().bottom(),
            screen.GetDlgItem(CDialogBase::kFooterId)->geometry().top());
}

TEST(ErrorDialogTest, EmptyTextsShowAnEmptyBody) {
  screentest::Application();
  CWizardData data;
  Screen screen(&data, nullptr);
  screen.Open();
  const QImage image = screentest::Capture(screen, "error-empty");
  EXPECT_EQ(0, screentest::DarkPixels(screentest::ControlArea(image, screen, CErrorDialog::kErrorTextId)));
}

}  // namespace
