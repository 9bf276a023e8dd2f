// The small layer under the screens: dialog units, the string table and the
// message box with its buttons, icon and default button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QtTest/QSpontaneKeyEvent>
#include <vector>

#include "platform/MessageBox.h"
#include "tests/support/ScratchFolder.h"
#include "wizard/DialogUnits.h"
#include "wizard/DoublePressGuard.h"
#include "wizard/SaveFolderDialog.h"
#include "wizard/StringTable.h"
#include "wizard/WinCompat.h"
#include "wizard/WizardMessageBox.h"
#include "wizard/tests/WizardFixture.h"

namespace {

TEST(DialogUnitsTest, OneRuleTurnsUnitsIntoPixels) {
  struct Case {
    QRect units;
    QSize base;
    QRect pixels;
  } cases[] = {
      {QRect(0, 0, 332, 202), QSize(6, 13), QRect(0, 0, 498, 328)},
      {QRect(170, 184, 50, 14), QSize(6, 13), QRect(255, 299, 75, 23)},
      {QRect(3, 172, 325, 10), QSize(5, 16), QRect(4, 344, 406, 20)},  // 3*5/4 = 3.75 rounds to 4
      {QRect(1, 1, 2, 1), QSize(6, 12), QRect(2, 2, 3, 2)},            // halves round up
  };
  for (const Case& c : cases) EXPECT_EQ(c.pixels, DialogUnitsToPixels(c.units, c.base)) << c.units.x();
}

TEST(DialogUnitsTest, TheWizardFontGivesPlausibleBaseUnits) {
  screentest::Application();
  const QSize base = DialogBaseUnits(WizardDialogFont());
  EXPECT_GE(base.width(), 4);
  EXPECT_LE(base.width(), 10);
  EXPECT_GE(base.height(), 9);
  EXPECT_LE(base.height(), 20);
  EXPECT_EQ(DialogUnitsToPixels(QRect(8, 40, 315, 101), base), DialogUnitsToPixels(QRect(8, 40, 315, 101)));
}

// The screens' template size in pixels of a font.
QSize TemplatePixels(const QFont& font) {
  return DialogUnitsToPixels(QRect(QPoint(0, 0), kWizardTemplateUnits), DialogBaseUnits(font)).size();
}

// A screen never comes up larger than the display: on a small screen, or with
// a large font or scale setting, the dialog font shrinks until the template
// and the window frame fit (at 8 pt such a screen ran past the display's
// edge, with Cancel and the logo out of reach).
TEST(DialogUnitsTest, TheDialogFontShrinksUntilTheScreenFits) {
  screentest::Application();
  const QFont templateFont = WizardDialogFont();
  const QSize units = kWizardTemplateUnits;
  const QSize frame = WindowFrameSize();
  const QSize atTemplateFont = TemplatePixels(templateFont);
  struct Case {
    const char* name;
    QSize available;
    bool shrinks;
  } cases[] = {
      {"roomy display", QSize(1920, 1080), false},
      {"exactly enough", atTemplateFont + frame, false},
      {"a sixth too narrow", QSize(atTemplateFont.width() * 5 / 6 + frame.width(), 1080), true},
      {"a sixth too low", QSize(1920, atTemplateFont.height() * 5 / 6 + frame.height()), true},
  };
  for (const Case& c : cases) {
    const QFont fitted = FontToFit(templateFont, units, frame, c.available);
    const QSize window = TemplatePixels(fitted) + frame;
    EXPECT_EQ(c.shrinks, fitted.pointSizeF() < templateFont.pointSizeF()) << c.name;
    EXPECT_LE(window.width(), c.available.width()) << c.name;
    EXPECT_LE(window.height(), c.available.height()) << c.name;
    EXPECT_GE(fitted.pointSizeF(), 5.0) << c.name;
  }
  // A display too small for any readable font keeps the smallest one.
  EXPECT_EQ(5.0, FontToFit(templateFont, units, frame, QSize(100, 80)).pointSizeF());
}

// The header's pixel margins shrink with a font made smaller to fit: the
// subtitle starts 30 pixels down at 8 pt, and with a smaller font and header
// its second line ran under the line below the header.
TEST(DialogUnitsTest, HeaderMarginsShrinkWithAFittedFont) {
  screentest::Application();
  const QFont templateFont = WizardDialogFont();
  EXPECT_EQ(30, ScaledPixels(30, templateFont));
  const QSize units = kWizardTemplateUnits;
  const QSize frame = WindowFrameSize();
  const QSize atTemplateFont = TemplatePixels(templateFont);
  for (const int sixths : {5, 4}) {
    const QSize available(1920, atTemplateFont.height() * sixths / 6 + frame.height());
    const QFont fitted = FontToFit(templateFont, units, frame, available);
    ASSERT_LT(fitted.pointSizeF(), templateFont.pointSizeF()) << sixths;
    EXPECT_LT(ScaledPixels(30, fitted), 30) << sixths;
    // Two subtitle lines fit into the header (37 units high).
    const int headerHeight = DialogUnitsToPixels(QRect(0, 0, 332, 37), DialogBaseUnits(fitted)).height();
    EXPECT_LE(ScaledPixels(30, fitted) + 2 * QFontMetrics(fitted).height(), headerHeight) << sixths;
  }
}

void WaitTheDoubleClickInterval() {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() <= QApplication::doubleClickInterval()) QApplication::processEvents();
}

// Whether a key press from the window system passes every guard open, the
// one in front first, as the application's event filters see it.
bool KeyPasses(const std::vector<DoublePressGuard*>& frontFirst, int key, bool repeat, unsigned long long stamp) {
  for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress}) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
    event.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    for (DoublePressGuard* guard : frontFirst)
      if (guard->Drops(event)) return false;
  }
  return true;
}

TEST(DoublePressGuardTest, KeysOfTheFirstMomentAndRepeatsOfOldKeysAreDropped) {
  screentest::Application();
  DoublePressGuard guard;
  // A key is offered to the shortcuts first (ShortcutOverride): the guard
  // sees every key there.
  auto offered = [&](int key, bool repeat, unsigned long long stamp) {
    QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier, QString(), repeat);
    event.setTimestamp(stamp);
    return !guard.Drops(event);
  };
  auto released = [&](int key, unsigned long long stamp) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    event.setTimestamp(stamp);
    guard.Drops(event);
  };
  EXPECT_FALSE(offered(Qt::Key_Return, false, 10));  // the rest of a double press
  WaitTheDoubleClickInterval();
  EXPECT_FALSE(offered(Qt::Key_Return, true, 700));  // held since the window before
  // A repeat is a release and a press with one time stamp, marked or not.
  released(Qt::Key_Return, 730);
  EXPECT_FALSE(offered(Qt::Key_Return, false, 730));
  released(Qt::Key_Return, 760);
  EXPECT_TRUE(offered(Qt::Key_Return, false, 900));  // pressed anew
  EXPECT_TRUE(offered(Qt::Key_Down, false, 950));
  // Events that code sends itself pass at once.
  DoublePressGuard fresh;
  QKeyEvent sent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(fresh.Drops(sent));
}

// A box over a screen (the close question) has its own guard. Enter held
// down to answer it No ("stay") went on repeating into the screen behind once
// the box had closed, and pressed Next there: the tools were installed.
TEST(DoublePressGuardTest, AKeyHeldOnABoxInFrontDoesNotRepeatIntoTheScreenBehind) {
  screentest::Application();
  DoublePressGuard screen;
  WaitTheDoubleClickInterval();
  EXPECT_TRUE(KeyPasses({&screen}, Qt::Key_Return, false, 100));  // Enter on the screen: Next
  {
    DoublePressGuard box;
    WaitTheDoubleClickInterval();
    EXPECT_TRUE(KeyPasses({&box, &screen}, Qt::Key_Return, false, 2000));  // Enter on the box: No
    EXPECT_TRUE(KeyPasses({&box, &screen}, Qt::Key_Tab, false, 2100));     // Tab pressed and held in the box
    EXPECT_TRUE(KeyPasses({&box, &screen}, Qt::Key_Tab, true, 2200));      // repeats there
  }
  WaitTheDoubleClickInterval();
  EXPECT_FALSE(KeyPasses({&screen}, Qt::Key_Return, true, 2600));  // held, not pressed here
  EXPECT_TRUE(KeyPasses({&screen}, Qt::Key_Return, false, 3000));  // pressed anew on the screen
  EXPECT_TRUE(KeyPasses({&screen}, Qt::Key_Return, true, 3600));
}

// Enter pressed twice in quick succession on the close question answered it
// No with the first press and Next on the tool screen behind with the second.
TEST(DoublePressGuardTest, ADoublePressOnABoxDoesNotAnswerTheScreenBehind) {
  screentest::Application();
  DoublePressGuard screen;
  WaitTheDoubleClickInterval();
  {
    DoublePressGuard box;
    WaitTheDoubleClickInterval();
    EXPECT_TRUE(KeyPasses({&box, &screen}, Qt::Key_Return, false, 1000));  // No
  }
  EXPECT_FALSE(KeyPasses({&screen}, Qt::Key_Return, false, 1060));  // the second press of the pair
  WaitTheDoubleClickInterval();
  EXPECT_TRUE(KeyPasses({&screen}, Qt::Key_Return, false, 2000));  // once the screen is seen again
}

TEST(StringTableTest, HoldsTheWizardTexts) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {102, "Thank you for your interest in Quenmark"},
      {103, "Please click the Next button to start the installation."},
      {105, "Installed Version:  1.4.0"},
      {106, "Useful Links"},
      {110, "Trelliswing"},
      {111, "Quenmark"},
      {112, "Release Notes"},
      {113, "Readme"},
      {114, "Installation Guide"},
      {115, "Product Web Site"},
      {116, "Support Web Site"},
      {118, "Are you sure you want to close the Trelliswing?"},
      {146, "Select which tools you want to install by checking the box in front of the tool's name."},
      {147, "Tool Selection"},
      {148, "Are you sure?"},
      {150, "&Finish"},
      {151, "You have not installed any of the available tools.\nWould you like to proceed?"},
      {152,
       "Thank you for using Quenmark, tools for \nimproving application performance.  Please click the Finish button "
       "to exit."},
      {189, "Installation is complete"},
      {192, "No action taken"},
      {198, "Install %s"},
      {199, "Update %s"},
      {202, "Save %s"},
      {203, "Specify directory to save %s"},
  };
  for (const Case& c : cases) EXPECT_EQ(QString::fromUtf8(c.text), LoadString(c.id)) << c.id;
  EXPECT_TRUE(LoadString(999).isEmpty());
  // The settings have sensible defaults.
  EXPECT_FALSE(LoadString(strings::kFooterNotice).isEmpty());
  EXPECT_TRUE(LoadString(strings::kProductWebPage).startsWith(QLatin1String("https://")));
  EXPECT_TRUE(DefaultSupportWebPage().startsWith(QLatin1String("https://")));
  EXPECT_EQ(QStringLiteral("Save tool.exe"), FormatString(LoadString(202), QStringLiteral("tool.exe")));
  EXPECT_EQ(QStringLiteral("no marker"), FormatString(QStringLiteral("no marker"), QStringLiteral("x")));
}

// A real box: which buttons, icon and default button it offers, and the
// answer for the button pressed.
struct BoxSeen {
  QStringList buttons;
  QString defaultButton;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
};

int ShowAndPress(unsigned flags, const QString& press, BoxSeen* seen) {
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    for (QAbstractButton* button : box->buttons()) seen->buttons << button->text().remove(QLatin1Char('&'));
    seen->defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString();
    seen->icon = box->icon();
    seen->title = box->windowTitle();
    for (QAbstractButton* button : box->buttons())
      if (button->text().remove(QLatin1Char('&')) == press) button->click();
  });
  return ShowMessageBox(nullptr, QStringLiteral("Text"), QStringLiteral("Caption"), flags);
}

TEST(WizardMessageBoxTest, RealBoxHasTheStyleButtonsIconAndDefault) {
  screentest::Application();
  struct Case {
    unsigned flags;
    const char* press;
    int answer;
    const char* defaultButton;
    QMessageBox::Icon icon;
    int buttons;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, "Yes", IDYES, "No", QMessageBox::Question, 2},
      {MB_YESNO | MB_ICONQUESTION, "No", IDNO, "Yes", QMessageBox::Question, 2},
      {MB_OK | MB_ICONERROR, "OK", IDOK, "OK", QMessageBox::Critical, 1},
      {MB_OKCANCEL | MB_DEFBUTTON3, "Cancel", IDCANCEL, "OK", QMessageBox::NoIcon, 2},
  };
  for (const Case& c : cases) {
    BoxSeen seen;
    EXPECT_EQ(c.answer, ShowAndPress(c.flags, QString::fromUtf8(c.press), &seen)) << c.flags;
    EXPECT_EQ(c.buttons, seen.buttons.size()) << c.flags;
    EXPECT_EQ(QString::fromUtf8(c.defaultButton), seen.defaultButton) << c.flags;
    EXPECT_EQ(c.icon, seen.icon) << c.flags;
    EXPECT_EQ(QStringLiteral("Caption"), seen.title);
  }
}

TEST(WizardMessageBoxTest, RealBoxShowsItsTextAsItStands) {
  // A box text carries outside values (a link target, a channel folder); as
  // on Windows, markup in it is shown as written, never read as rich text.
  screentest::Application();
  const QString text = QStringLiteral("Failed to start shell for <b>x</b><img src=\"/tmp/y.png\">.");
  Qt::TextFormat format = Qt::RichText;
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    format = box->textFormat();
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(IDOK, ShowMessageBox(nullptr, text, QString(), MB_OK));
  EXPECT_EQ(Qt::PlainText, format);
  EXPECT_EQ(text, shown);
}

// A box naming a deep path stays on the screen with the whole path in view:
// the label breaks a word longer than a line (at its slashes, or within it)
// instead of running past the box's right edge.
TEST(WizardMessageBoxTest, ALongPathBreaksInsteadOfRunningPastTheBox) {
  screentest::Application();
  const QString target = QStringLiteral("/tmp/medium/docs\\") +
                         QStringLiteral("ReleaseNotesOfTheQuenmarkStudio").repeated(6) + QStringLiteral(".txt");
  const QString text = QStringLiteral("Failed to start shell for %1.").arg(target);
  QString shown;
  int boxWidth = 0;
  int longestWord = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown = box->text();
    boxWidth = box->width();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      longestWord = label->minimumSizeHint().width();  // the widest piece the label cannot break
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(IDOK, ShowMessageBox(nullptr, text, QString(), MB_OK));
  EXPECT_EQ(text, QString(shown).remove(QChar(0x200B)));  // only invisible break points added
  EXPECT_GT(boxWidth, 0);
  EXPECT_GT(longestWord, 0);
  EXPECT_LT(longestWord, boxWidth);
  EXPECT_LE(boxWidth, QGuiApplication::primaryScreen()->availableGeometry().width());
}

// What a real save dialog showed when it came up.
struct SaveSeen {
  const QFileDialog* dialog = nullptr;
  QString title;
  QString directory;
  QStringList selected;
  QSize size;
};

// Answers the next real save dialog: chooses path, or cancels when it is empty.
void AnswerSaveDialog(SaveSeen* seen, const QString& path) {
  QTimer::singleShot(0, [seen, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen->dialog = dialog;
    seen->title = dialog->windowTitle();
    seen->directory = dialog->directory().absolutePath();
    seen->selected = dialog->selectedFiles();
    seen->size = dialog->size();
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

TEST(SaveFolderDialogTest, OneRealDialogOffersTheFileAndStartsWhereTheLastChoiceWas) {
  screentest::Application();
  SetModalDriver(nullptr);
  testsupport::ScratchFolder folder;
  const QString chosenFolder = QDir(QString::fromStdString(folder.Path().string())).canonicalPath();
  SaveFolderDialog saveDialog;
  QString path;

  SaveSeen first;
  AnswerSaveDialog(&first, chosenFolder + QStringLiteral("/tool.exe"));
  ASSERT_TRUE(saveDialog.Run(QStringLiteral("Specify directory to save tool.exe"), QStringLiteral("tool.exe"), &path));
  EXPECT_EQ(chosenFolder + QStringLiteral("/tool.exe"), path);
  EXPECT_EQ(QStringLiteral("Specify directory to save tool.exe"), first.title);
  ASSERT_EQ(1, first.selected.size());
  EXPECT_TRUE(first.selected[0].endsWith(QLatin1String("/tool.exe"))) << first.selected[0].toStdString();
  // A dialog larger than the screen (a large font, a small display) is made
  // to fit when it opens, so that its buttons can be reached.
  const QSize screenRoom = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_LE(first.size.width(), screenRoom.width());
  EXPECT_LE(first.size.height(), screenRoom.height());
  const_cast<QFileDialog*>(first.dialog)->resize(screenRoom * 3);

  SaveSeen second;
  AnswerSaveDialog(&second, QString());
  EXPECT_FALSE(saveDialog.Run(QStringLiteral("Specify directory to save b.txt"), QStringLiteral("b.txt"), &path));
  EXPECT_EQ(first.dialog, second.dialog);  // the same dialog, reused
  EXPECT_LE(second.size.width(), screenRoom.width());
  EXPECT_LE(second.size.height(), screenRoom.height());
  EXPECT_EQ(chosenFolder, second.directory);
  ASSERT_EQ(1, second.selected.size());
  EXPECT_EQ(chosenFolder + QStringLiteral("/b.txt"), second.selected[0]);  // the tool's own name is offered
  EXPECT_EQ(chosenFolder + QStringLiteral("/tool.exe"), path);             // a cancel leaves the output alone
}

// The file dialog asks itself whether to replace a file that exists. The
// third click of a triple click on the person's own file opened the question
// and landed on its Yes as it appeared: the file was replaced unseen. The
// question is guarded as the wizard's own boxes are; the clicks come through
// the window, as the window system's do.
TEST(SaveFolderDialogTest, TheRestOfAClickDoesNotAnswerTheReplaceQuestion) {
  screentest::Application();
  SetModalDriver(nullptr);
  testsupport::ScratchFolder folder;
  const QString existing =
      QDir(QString::fromStdString(folder.Path().string())).canonicalPath() + QStringLiteral("/tool.txt");
  testsupport::WriteFile(existing.toStdString(), "the person's own file");
  auto clickOn = [](QWidget* window, QMessageBox::StandardButton which) {
    const QWidget* button = static_cast<QMessageBox*>(window)->button(which);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(window, button->rect().center()));
  };
  bool asked = false;
  bool answeredAtOnce = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    WaitTheDoubleClickInterval();  // the person has seen the dialog
    // Inside the question's own loop: a click on Yes as it opens, then No.
    QTimer::singleShot(0, [&, dialog] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked = true;
      clickOn(box, QMessageBox::Yes);
      answeredAtOnce = !box->isVisible();
      if (answeredAtOnce) return;
      WaitTheDoubleClickInterval();
      clickOn(box, QMessageBox::No);
      QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    dialog->selectFile(existing);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  SaveFolderDialog saveDialog;
  QString path;
  EXPECT_FALSE(saveDialog.Run(QStringLiteral("Specify directory to save tool.txt"), QStringLiteral("tool.txt"), &path));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(answeredAtOnce);
  EXPECT_TRUE(path.isEmpty());
}

class WizardMessageBoxDriverTest : public wizardtest::WizardFixture {};

TEST_F(WizardMessageBoxDriverTest, DriverAnswersAndPlatformBoxesReachIt) {
  Drive("box no");
  EXPECT_EQ(IDNO, ShowMessageBox(nullptr, QStringLiteral("Q"), QStringLiteral("C"), MB_YESNO));
  // Unscripted: the style's default answer.
  EXPECT_EQ(IDNO, ShowMessageBox(nullptr, QStringLiteral("Q"), QStringLiteral("C"), MB_YESNO | MB_DEFBUTTON2));
  const platform::MessageBoxPresenter previous = platform::SetMessageBoxPresenter(nullptr);
  UseWizardMessageBoxes();
  EXPECT_EQ(IDOK, platform::ShowMessageBox("from the platform", "Box", platform::kMbOk));
  platform::SetMessageBoxPresenter(previous);
  ASSERT_EQ(3u, Record().size());
  EXPECT_EQ("box caption=Box text=from the platform flags=0x0 answer=1", Record()[2]);
}

}  // namespace
