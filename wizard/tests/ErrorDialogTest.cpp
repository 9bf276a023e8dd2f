/*
 * Tests the error screen: the header and error text it shows, an empty body when nothing is set,
 * wrapping and scrolling of a long text, and the result each button gives. Most tests open the
 * screen through the Opened wrapper and capture it to a picture, counting dark pixels in a
 * control's area as proof that something is drawn there. The button test instead sets a
 * ScriptedModalDriver before building the screen, runs DoModal and clears the driver afterwards.
 */
#include "wizard/CErrorDialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <string>

#include "wizard/CWizardData.h"
#include "wizard/tests/ScreenCapture.h"
#include "wizard/tests/ScriptedModalDriver.h"
#include "wizard/WinCompat.h"

namespace {

using screentest::Button;
using Screen = screentest::Opened<CErrorDialog>;

TEST(ErrorDialogTest, ShowsTheSharedHeaderAndTheErrorTextWithBackOnly) {
  // Each test calls this first, before any screen is built.
  screentest::Application();
  CWizardData data;
  data.SetScreenTitle("Install has exited");
  // With an empty subtitle, the header must still be drawn (the dark-pixel check below) from the
  // title alone.
  data.SetScreenSubtitle("");
  Screen screen(&data, nullptr);
  screen.SetError("You may install at a later time.");
  screen.Open();
  const QImage image = screentest::Capture(screen, "error");

  EXPECT_STREQ("You may install at a later time.", screen.ErrorText().CStr());
  EXPECT_EQ("Trelliswing", screen.windowTitle().toStdString());
  // Only Back and Cancel can be pressed on this screen; Next stays disabled.
  EXPECT_TRUE(Button(screen, CDialogBase::kBackId)->isEnabled());
  EXPECT_FALSE(Button(screen, CDialogBase::kNextId)->isEnabled());
  EXPECT_TRUE(Button(screen, CDialogBase::kCancelId)->isEnabled());
  EXPECT_EQ(Button(screen, CDialogBase::kBackId), screen.focusWidget());  // the keyboard goes back
  // More than 100 dark pixels in a control's area counts as text drawn there.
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
  // Nothing set means not a single dark pixel in the body.
  EXPECT_EQ(0, screentest::DarkPixels(screentest::ControlArea(image, screen, CErrorDialog::kErrorTextId)));
}

// A save error names the chosen folder: a deep path wider than the line is
// wrapped inside the path, and a text longer than the body scrolls, so that
// no part of it is cut off at the body's edges.
TEST(ErrorDialogTest, ALongErrorWrapsInsideAPathAndScrolls) {
  screentest::Application();
  CWizardData data;
  data.SetScreenTitle("Failed to write file");
  Screen screen(&data, nullptr);
  std::string folder = "/home/someone";
  // Four long folder names give the path breaks at slashes; the last segment repeats one name
  // eight times with no separator, so the wrap has to break inside a word.
  for (int i = 0; i < 4; ++i) folder += "/averyverylongfoldername" + std::to_string(i);
  folder += "/";
  for (int i = 0; i < 8; ++i) folder += "OneFolderNameWiderThanTheLine";  // no place to break
  std::string text = "Setup was unable to write the file to location\n\"" + folder + "\".";
  // Forty extra lines make the text taller than the body, which forces the scroll bar checked
  // below.
  for (int i = 0; i < 40; ++i) text += "\nPlease check that the path exists and you have adequate permission.";
  screen.SetError(text.c_str());
  screen.Open();
  screentest::Capture(screen, "error-long");

  auto* body = qobject_cast<QPlainTextEdit*>(screen.GetDlgItem(CErrorDialog::kErrorTextId));
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(QString::fromStdString(text), body->toPlainText());
  EXPECT_TRUE(body->isReadOnly());
  // The path's lines (the second paragraph, in view) fit the body's width.
  const QTextLayout* path = body->document()->findBlockByNumber(1).layout();
  ASSERT_NE(nullptr, path);
  // More than one line in the path's layout proves it was wrapped.
  EXPECT_GT(path->lineCount(), 1);
  for (int i = 0; i < path->lineCount(); ++i)
    EXPECT_LE(path->lineAt(i).naturalTextWidth(), body->viewport()->width()) << "line " << i;
  EXPECT_GT(body->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(Button(screen, CDialogBase::kBackId), screen.focusWidget());
}

TEST(ErrorDialogTest, BackEndsWithFourAndCancelOnlyWhenConfirmed) {
  screentest::Application();
  // Each case pairs a driver script with the result DoModal must return.
  struct Case {
    const char* script;
    int result;
  } cases[] = {
      {"screen 107 back", kBackResult},
      {"screen 107 cancel\nbox yes", IDCANCEL},
      {"screen 107 cancel; back\nbox no", kBackResult},
      {"screen 107 next; back", kBackResult},  // Next is disabled and does nothing
  };
  // Each case gets fresh data and a fresh driver; "cancel; back" with "box no" checks that a
  // declined cancel leaves the screen open for Back to end it.
  for (const Case& c : cases) {
    CWizardData data;
    ScriptedModalDriver driver(QString::fromUtf8(c.script));
    SetModalDriver(&driver);
    CErrorDialog screen(&data, nullptr);
    screen.SetError("You may install at a later time.");
    EXPECT_EQ(c.result, screen.DoModal()) << c.script;
    SetModalDriver(nullptr);
    // An empty Unused list proves every scripted step was consumed, so no answer was skipped.
    EXPECT_TRUE(driver.Unused().isEmpty()) << c.script;
  }
}

}  // namespace
