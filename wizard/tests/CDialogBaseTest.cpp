// The common frame of the screens: controls from the template geometry, the
// caption, the end codes, the close confirmation, the link to the product web
// page, the painted footer and the screen position kept from screen to screen.
#include "wizard/CDialogBase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "platform/ShellOpen.h"
#include "wizard/CWizardData.h"
#include "wizard/DialogUnits.h"
#include "wizard/StringTable.h"
#include "wizard/WinCompat.h"
#include "wizard/tests/WizardFixture.h"

namespace {

// A screen on the frame alone: Next ends it with IDOK, Back with 4.
class FrameScreen : public CDialogBase {
 public:
  FrameScreen(int templateId, CWizardData* data) : CDialogBase(templateId, data) {}
  using CDialogBase::DrawHeader;
  using CDialogBase::DrawSharedHeader;
  using CDialogBase::OnDrawItem;

 protected:
  void OnCommand(int id) override {
    if (id == kNextId) EndDialog(IDOK);
    if (id == kBackId) EndDialog(kBackResult);
    CDialogBase::OnCommand(id);
  }
};

class CDialogBaseTest : public wizardtest::WizardFixture {
 protected:
  CWizardData data;
};

using screentest::Button;

TEST_F(CDialogBaseTest, FrameControlsFollowTheTemplate) {
  struct Case {
    int templateId;
    bool backEnabled;
    bool nextEnabled;
    int logoHeight;
  } cases[] = {{103, false, true, 34}, {107, true, false, 23}, {108, true, true, 23}};
  for (const Case& c : cases) {
    FrameScreen screen(c.templateId, &data);
    EXPECT_EQ(c.templateId, screen.TemplateId());
    EXPECT_EQ(DialogUnitsToPixels(QRect(0, 0, 332, 202)).size(), screen.size());
    for (int id : {1003, 1004, 1007, 1009, 1010, 1011, 1012, 1028, 1029})
      EXPECT_NE(nullptr, screen.GetDlgItem(id)) << id;
    EXPECT_EQ(nullptr, screen.GetDlgItem(1051));
    EXPECT_EQ(c.backEnabled, Button(screen, 1004)->isEnabled()) << c.templateId;
    EXPECT_EQ(c.nextEnabled, Button(screen, 1003)->isEnabled()) << c.templateId;
    EXPECT_TRUE(Button(screen, 1003)->isDefault());
    EXPECT_EQ(QStringLiteral("< &Back"), Button(screen, 1004)->text());
    EXPECT_EQ(QStringLiteral("&Next >"), Button(screen, 1003)->text());
    EXPECT_EQ(QStringLiteral("Cancel"), Button(screen, 1007)->text());
    EXPECT_EQ(DialogUnitsToPixels(QRect(170, 184, 50, 14)), screen.GetDlgItem(1004)->geometry());
    EXPECT_EQ(DialogUnitsToPixels(QRect(276, 1, 53, c.logoHeight)), screen.GetDlgItem(1029)->geometry());
    EXPECT_EQ(QStringLiteral("Trelliswing"), screen.windowTitle());
  }
}

TEST_F(CDialogBaseTest, EndCodesAndCaptionOfAModalRun) {
  Drive("screen 108 next\nscreen 108 back");
  data.SetProductName("Quenmark Studio");
  {
    FrameScreen screen(108, &data);
    EXPECT_EQ(IDOK, screen.DoModal());
    EXPECT_EQ(QStringLiteral("Quenmark Studio"), screen.windowTitle());
  }
  FrameScreen screen(108, &data);
  EXPECT_EQ(kBackResult, screen.DoModal());
}

TEST_F(CDialogBaseTest, CloseConfirmationKeepsTheScreenOnNo) {
  Drive("screen 103 cancel; next\nbox no");
  FrameScreen screen(103, &data);
  EXPECT_EQ(IDOK, screen.DoModal());  // No kept it open; Next then ended it
  ASSERT_EQ(2u, Record().size());
  EXPECT_EQ("box caption=Trelliswing text=Are you sure you want to close the Trelliswing? flags=0x124 answer=7",
            Record()[1]);
}

TEST_F(CDialogBaseTest, EscapeAndTheCloseBoxAskToo) {
  Drive("box yes\nbox yes");
  FrameScreen screen(103, &data);
  screen.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&screen, &escape);
  EXPECT_EQ(IDCANCEL, screen.result());
  EXPECT_FALSE(screen.isVisible());
  screen.setResult(0);
  screen.show();
  screen.close();
  EXPECT_EQ(IDCANCEL, screen.result());
  EXPECT_EQ(2u, Record().size());
}

TEST_F(CDialogBaseTest, EnterPressesTheButtonThatHasTheKeyboard) {
  const struct {
    int focused;
    int result;
  } cases[] = {
      {1004, kBackResult},  // Back, not the default Next
      {1007, IDCANCEL},     // Cancel asks first
      {1003, IDOK},
      {1028, IDOK},  // the link is no push button: Enter is the default Next
  };
  for (const auto& c : cases) {
    Drive("box yes");
    FrameScreen screen(108, &data);
    screen.show();
    screen.setResult(0);
    Button(screen, c.focused)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Button(screen, c.focused), &enter);
    EXPECT_EQ(c.result, screen.result()) << c.focused;
    EXPECT_FALSE(screen.isVisible()) << c.focused;
  }
}

TEST_F(CDialogBaseTest, TheLinkShowsThatItHasTheKeyboard) {
  FrameScreen screen(103, &data);
  screen.show();
  screen.activateWindow();
  QApplication::processEvents();
  QWidget* link = screen.GetDlgItem(1028);
  Button(screen, 1007)->setFocus();
  const QImage unfocused = link->grab().toImage();
  // Tab from Cancel, the last control, comes round to the link.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(Button(screen, 1007), &tab);
  ASSERT_TRUE(link->hasFocus());
  const QImage focused = link->grab().toImage();
  EXPECT_NE(unfocused, focused);  // the focus frame is drawn around the link
}

TEST_F(CDialogBaseTest, LinkOpensTheProductWebPageOrSaysWhyNot) {
  Drive("");
  FrameScreen screen(103, &data);
  {
    platform::ScopedShellOpenRecorder opened;
    Button(screen, 1028)->click();
    ASSERT_EQ(1u, opened.Opened().size());
    EXPECT_EQ(LoadString(strings::kProductWebPage).toStdString(), opened.Opened()[0]);
    EXPECT_TRUE(Record().empty());
  }
  platform::ScopedShellOpenRecorder failing(false);
  Button(screen, 1028)->click();
  ASSERT_EQ(1u, Record().size());
  EXPECT_EQ("box caption= text=Failed to start shell for " + LoadString(strings::kProductWebPage).toStdString() +
                ". flags=0x0 answer=1",
            Record()[0]);
}

// A double click on a link opens its target once, as a Windows owner-drawn
// button answers only the first click of the pair; before, the product web
// page opened twice. The clicks come through the window, as the window
// system's do, so that Qt itself makes the second one a double click.
TEST_F(CDialogBaseTest, ADoubleClickOnALinkOpensItOnce) {
  FrameScreen screen(103, &data);
  screen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  const QWidget* link = screen.GetDlgItem(1028);
  const QPoint onLink = link->mapTo(&screen, link->rect().center());
  platform::ScopedShellOpenRecorder opened;
  QTest::mouseDClick(screen.windowHandle(), Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(1u, opened.Opened().size());
  // A click of its own, after the double-click interval, opens it again.
  QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(2u, opened.Opened().size());
  // So does a double click on it afterwards, once.
  QTest::mouseDClick(screen.windowHandle(), Qt::LeftButton, Qt::NoModifier, onLink);
  EXPECT_EQ(3u, opened.Opened().size());
}

TEST_F(CDialogBaseTest, NextScreenOpensWhereTheLastOneWasMoved) {
  Drive("screen 103 move 40 60; next\nscreen 108 next");
  {
    FrameScreen first(103, &data);
    first.DoModal();
  }
  EXPECT_EQ(40, data.GetWindowX());
  EXPECT_EQ(60, data.GetWindowY());
  FrameScreen second(108, &data);
  second.DoModal();
  EXPECT_EQ(QPoint(40, 60), second.frameGeometry().topLeft());
  EXPECT_EQ(40, data.GetWindowX());
}

// Paints one owner-drawn control of the screen into an image.
QImage Painted(FrameScreen& screen, int id, const std::function<void(QPainter&, const QRect&)>& paint) {
  const QRect rect(QPoint(0, 0), screen.GetDlgItem(id)->size());
  QImage image(rect.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(screen.font());
  paint(painter, rect);
  return image;
}

int InkColumns(const QImage& image, QRgb background) {
  int columns = 0;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != background) {
        ++columns;
        break;
      }
  return columns;
}

// The first and last rows and the first column that hold ink; -1 when none do.
struct Ink {
  int top = -1;
  int bottom = -1;
  int left = -1;
};
Ink InkExtent(const QImage& image, QRgb background) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == background) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      if (ink.left < 0 || x < ink.left) ink.left = x;
    }
  return ink;
}

TEST_F(CDialogBaseTest, FooterIsRightAlignedAndLinkBlue) {
  FrameScreen screen(103, &data);
  const QImage footer =
      Painted(screen, 1012, [&](QPainter& p, const QRect& r) { screen.OnDrawItem(CDialogBase::kFooterId, p, r); });
  // Right-aligned: ink near the right edge, none at the far left.
  EXPECT_EQ(QColor(Qt::white).rgb(), footer.pixel(1, footer.height() / 2));
  bool inkAtRight = false;
  for (int x = footer.width() - 12; x < footer.width(); ++x)
    for (int y = 0; y < footer.height(); ++y) inkAtRight = inkAtRight || footer.pixel(x, y) != QColor(Qt::white).rgb();
  EXPECT_TRUE(inkAtRight);

  const QImage link =
      Painted(screen, 1028, [&](QPainter& p, const QRect& r) { screen.OnDrawItem(CDialogBase::kLinkId, p, r); });
  bool blue = false;
  for (int x = 0; x < link.width() && !blue; ++x)
    for (int y = 0; y < link.height() && !blue; ++y) {
      const QColor c = link.pixelColor(x, y);
      blue = c.blue() > 200 && c.red() < 80 && c.green() < 80;
    }
  EXPECT_TRUE(blue);
}

// In a dark or high-contrast colour scheme the link (and the product
// screen's links, drawn the same way) is drawn in the scheme's link colour:
// the standard blue could not be read on the dark ground.
TEST_F(CDialogBaseTest, LinkIsReadableInDarkAndHighContrastSchemes) {
  for (const QPalette& scheme : {screentest::DarkPalette(), screentest::HighContrastPalette()}) {
    FrameScreen screen(103, &data);
    screen.setPalette(scheme);
    const QColor ground = scheme.color(QPalette::Window);
    const QRect rect(QPoint(0, 0), screen.GetDlgItem(CDialogBase::kLinkId)->size());
    QImage link(rect.size(), QImage::Format_RGB32);
    link.fill(ground);
    QPainter painter(&link);
    painter.setFont(screen.font());
    screen.OnDrawItem(CDialogBase::kLinkId, painter, rect);
    painter.end();
    EXPECT_GT(screentest::ReadablePixels(link, ground, 3.0), 20) << ground.name().toStdString();
  }
}

TEST_F(CDialogBaseTest, SharedHeaderDrawsTheScreenTexts) {
  FrameScreen screen(107, &data);
  const auto header = [&](QPainter& p, const QRect& r) { screen.DrawSharedHeader(p, r); };
  const int empty = InkColumns(Painted(screen, 1009, header), QColor(Qt::white).rgb());
  data.SetScreenTitle("Install has exited");
  const int titled = InkColumns(Painted(screen, 1009, header), QColor(Qt::white).rgb());
  EXPECT_EQ(0, empty);
  EXPECT_GT(titled, 40);
  // The texts stay left of the logo: nothing within 80 pixels of the right edge.
  data.SetScreenTitle(std::string(200, 'W').c_str());
  const QImage wide = Painted(screen, 1009, header);
  for (int x = wide.width() - 78; x < wide.width(); ++x)
    for (int y = 0; y < wide.height(); ++y) ASSERT_EQ(QColor(Qt::white).rgb(), wide.pixel(x, y)) << x;
}

// A desktop that sets a large font dpi without scaling the pixels draws the
// 8 pt dialog font at 16 or 20 pixels and more (a font of 12 or 20 pt at
// 96 dpi stands for it here). The header's margins grow with the font: at 10
// and 30 pixels the title and the subtitle crowded into each other, and at
// 20 pixels they overlapped.
TEST_F(CDialogBaseTest, HeaderTextsStayApartAtALargeFont) {
  const QFont dialogFont = WizardDialogFont();
  for (const qreal factor : {1.0, 1.5, 2.5}) {
    FrameScreen screen(108, &data);
    QFont font = dialogFont;
    font.setPointSizeF(dialogFont.pointSizeF() * factor);
    screen.setFont(font);
    const QRect rect(QPoint(0, 0), DialogUnitsToPixels(QRect(0, 0, 332, 37), DialogBaseUnits(font)).size());
    const QRgb ground = screen.palette().color(QPalette::Base).rgb();
    const auto header = [&](const QString& title, const QString& subtitle) {
      QImage image(rect.size(), QImage::Format_RGB32);
      QPainter painter(&image);
      painter.setFont(font);
      screen.DrawHeader(painter, rect, title, subtitle);
      painter.end();
      return InkExtent(image, ground);
    };
    const Ink title = header(QStringLiteral("Tool Selection gjpqy"), QString());
    const Ink subtitle = header(QString(), QStringLiteral("Select which tools you want to install"));
    ASSERT_GE(title.top, 0) << factor;
    ASSERT_GE(subtitle.top, 0) << factor;
    // A blank line's worth between them, the subtitle indented, both inside.
    EXPECT_GT(subtitle.top - title.bottom, QFontMetrics(font).height() / 4) << factor;
    EXPECT_GT(subtitle.left - title.left, QFontMetrics(font).averageCharWidth()) << factor;
    EXPECT_LE(subtitle.top + QFontMetrics(font).height(), rect.height()) << factor;
  }
}

}  // namespace
