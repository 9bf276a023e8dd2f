// What a person with a screen reader or only a keyboard meets on each screen:
// the names assistive technology reads (Qt's accessibility interface, as a
// screen reader's bridge asks it), the order Tab walks, the control that has
// the keyboard when the screen opens, and what the message boxes expose.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "wizard/CErrorDialog.h"
#include "wizard/CProductDisplayDialog.h"
#include "wizard/CToolDisplayDialog.h"
#include "wizard/CWizardData.h"
#include "wizard/WinCompat.h"
#include "wizard/WizardMessageBox.h"
#include "wizard/tests/ScreenCapture.h"
#include "wizard/tests/ToolEcho.h"

namespace {

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

std::string Text(QObject* object, QAccessible::Text kind) {
  QAccessibleInterface* accessible = Accessible(object);
  return accessible == nullptr ? std::string("(not exposed)") : accessible->text(kind).toStdString();
}

// What a screen reader says for a control it reaches: its name, or for a
// read-only text without one the text itself.
std::string Spoken(QWidget* control) {
  const std::string name = Text(control, QAccessible::Name);
  return name.empty() ? "text: " + Text(control, QAccessible::Value) : name;
}

// The controls Tab reaches, in the order it reaches them (from the screen's
// first control round to its last).
std::vector<QWidget*> TabOrder(QWidget& screen) {
  std::vector<QWidget*> order;
  for (QWidget* control = screen.nextInFocusChain(); control != &screen; control = control->nextInFocusChain())
    if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) != 0)
      order.push_back(control);
  return order;
}

const char kProductEcho[] =
    "\n<Product>\n<CodeName>QMSTUDIO</CodeName>\n<DisplayName>Quenmark Studio</DisplayName>"
    "\n<DetailDescription>studio.txt</DetailDescription>\n<Url>https://quenmark.example/studio</Url>"
    "\n<InstalledInfo>\n<Version>4.1.0</Version>\n</InstalledInfo>\n</Product>";

// One screen as its request handler fills it, and what the person meets on it.
struct ScreenCase {
  const char* name;
  std::function<std::unique_ptr<CDialogBase>(CWizardData&, const CountedString& mediaPath)> open;
  std::string windowName;         // what the screen reader announces as the window opens
  std::string windowDescription;  // the header's subtitle
  std::vector<std::string> tabOrder;
  int focused;  // the control that has the keyboard when the screen opens
  int defaultButton;
};

template <typename Screen, typename Fill>
std::unique_ptr<CDialogBase> OpenScreen(Fill fill, CWizardData& data, const CountedString& mediaPath) {
  std::unique_ptr<screentest::Opened<Screen>> screen;
  if constexpr (std::is_same_v<Screen, CProductDisplayDialog>)
    screen = std::make_unique<screentest::Opened<Screen>>(&data, nullptr, mediaPath);
  else
    screen = std::make_unique<screentest::Opened<Screen>>(&data, nullptr);
  fill(*screen);
  screen->Open();
  screen->activateWindow();
  QApplication::processEvents();
  return screen;
}

std::unique_ptr<CDialogBase> ProductScreen(CWizardData& data, const CountedString& mediaPath, bool finish) {
  return OpenScreen<CProductDisplayDialog>(
      [finish](CProductDisplayDialog& screen) {
        screen.SetFinishMessagePath("");
        screen.SetProductInfo(kProductEcho);
        screen.SetFinishMode(finish);
      },
      data, mediaPath);
}

std::vector<ScreenCase> ScreenCases() {
  const std::string welcomeText = "text: Quenmark Studio is the workbench of the family.";
  return {
      {"welcome",
       [](CWizardData& data, const CountedString& media) { return ProductScreen(data, media, false); },
       "Thank you for your interest in Quenmark",
       "Please click the Next button to start the installation.",
       {"Quenmark", "Next >", "Cancel", welcomeText, "Readme", "Product Web Site", "Support Web Site"},
       CDialogBase::kNextId,
       CDialogBase::kNextId},
      {"finish",
       [](CWizardData& data, const CountedString& media) { return ProductScreen(data, media, true); },
       "Installation is complete",
       "Thank you for using Quenmark, tools for \nimproving application performance.  Please click the Finish "
       "button to exit.",
       {"Quenmark", "Finish", welcomeText, "Readme", "Product Web Site", "Support Web Site"},
       CDialogBase::kNextId,
       CDialogBase::kNextId},
      {"tools",
       [](CWizardData& data, const CountedString& media) {
         data.AddTool(wizardtest::ToolEcho("QMA", "Quenmark Analyzer", "\n<Description>Finds faults</Description>").c_str());
         data.AddTool(wizardtest::ToolEcho("QMS", "Quenmark Samples", "\n<ToolType>file</ToolType>").c_str());
         return OpenScreen<CToolDisplayDialog>([](CToolDisplayDialog&) {}, data, media);
       },
       "Tool Selection",
       "Select which tools you want to install by checking the box in front of the tool's name.",
       {"Quenmark", "< Back", "Next >", "Cancel", "Tool Selection", "text: Finds faults"},
       CToolDisplayDialog::kTreeId,
       CDialogBase::kNextId},
      {"error",
       [](CWizardData& data, const CountedString& media) {
         data.SetScreenTitle("Install has exited");
         data.SetScreenSubtitle("");
         return OpenScreen<CErrorDialog>([](CErrorDialog& screen) { screen.SetError("You may install at a later time."); },
                                     data, media);
       },
       "Install has exited",
       "",
       {"Quenmark", "< Back", "Cancel", "text: You may install at a later time."},
       CDialogBase::kBackId,
       CDialogBase::kBackId},
  };
}

class AccessibilityTest : public testing::Test {
 protected:
  AccessibilityTest() {
    screentest::Application();
    testsupport::WriteFile(scratch / "studio.txt", "Quenmark Studio is the workbench of the family.");
    mediaPath = (scratch / "").c_str();
  }
  ~AccessibilityTest() override { data.ClearTools(); }

  testsupport::ScratchFolder scratch;
  CountedString mediaPath;
  CWizardData data;
};

// Every control Tab reaches says what it is (a link by its label, the tool
// list by the screen's title, a read-only text by its text), in the order the
// screen shows them; the screen opens with the keyboard on its way on.
TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesSaysWhatItIs) {
  for (const ScreenCase& c : ScreenCases()) {
    data.ClearTools();
    const std::unique_ptr<CDialogBase> screen = c.open(data, mediaPath);
    std::vector<std::string> spoken;
    for (QWidget* control : TabOrder(*screen)) spoken.push_back(Spoken(control));
    EXPECT_EQ(c.tabOrder, spoken) << c.name;
    EXPECT_EQ(screen->GetDlgItem(c.focused), screen->focusWidget()) << c.name;
    const auto* defaultButton = qobject_cast<QPushButton*>(screen->GetDlgItem(c.defaultButton));
    EXPECT_TRUE(defaultButton->isDefault()) << c.name;
    EXPECT_TRUE(Accessible(screen->GetDlgItem(c.defaultButton))->state().defaultButton) << c.name;
  }
}

// The screen's heading, painted in its header, is what a screen reader
// announces as the window opens; its subtitle is the window's description.
TEST_F(AccessibilityTest, TheHeadingNamesTheWindow) {
  for (const ScreenCase& c : ScreenCases()) {
    data.ClearTools();
    const std::unique_ptr<CDialogBase> screen = c.open(data, mediaPath);
    EXPECT_EQ(c.windowName, Text(screen.get(), QAccessible::Name)) << c.name;
    EXPECT_EQ(c.windowDescription, Text(screen.get(), QAccessible::Description)) << c.name;
    QWidget* header = screen->GetDlgItem(CDialogBase::kHeaderId);
    EXPECT_EQ(QAccessible::StaticText, Accessible(header)->role()) << c.name;
    EXPECT_EQ(c.windowName, Text(header, QAccessible::Name)) << c.name;
    EXPECT_EQ("Trelliswing", screen->windowTitle().toStdString()) << c.name;  // the caption stays
  }
}

// An error without a message leaves the header empty: the window keeps its
// caption as its name rather than having none.
TEST_F(AccessibilityTest, AScreenWithoutAHeadingIsNamedByItsCaption) {
  data.SetScreenTitle("");
  screentest::Opened<CErrorDialog> screen(&data, nullptr);
  screen.Open();
  EXPECT_EQ("Trelliswing", Text(&screen, QAccessible::Name));
}

// The texts the product screen paints are read as static text: the product,
// its installed version under the label as the screen shows it (not the
// version the stored label goes on with past the control's edge), the links'
// heading and the footer.
TEST_F(AccessibilityTest, ThePaintedTextsOfTheProductScreenAreReadAsStaticText) {
  const std::unique_ptr<CDialogBase> screen = ProductScreen(data, mediaPath, false);
  const struct {
    int id;
    const char* name;
  } cases[] = {{1013, "Quenmark Studio"},
               {1016, "Installed Version:"},
               {1017, "4.1.0"},
               {1015, "Useful Links"},
               {CDialogBase::kFooterId, "Copyright (c) Quenmark. All rights reserved."}};
  for (const auto& c : cases) {
    QWidget* control = screen->GetDlgItem(c.id);
    EXPECT_EQ(QAccessible::StaticText, Accessible(control)->role()) << c.id;
    EXPECT_EQ(c.name, Text(control, QAccessible::Name)) << c.id;
  }
}

// The tool list's rows are check boxes named by their labels, checked as the
// tools are chosen; Space on the focused row changes the choice.
TEST_F(AccessibilityTest, ToolRowsAreCheckBoxesThatSpaceToggles) {
  data.AddTool(wizardtest::ToolEcho("QMA", "Quenmark Analyzer", "").c_str());
  data.AddTool(wizardtest::ToolEcho("QMS", "Quenmark Samples", "\n<DefaultInstall>false</DefaultInstall>").c_str());
  screentest::Opened<CToolDisplayDialog> screen(&data, nullptr);
  screen.Open();
  QAccessibleInterface* list = Accessible(screen.Tree());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(QAccessible::Tree, list->role());
  std::vector<std::string> rows;
  std::vector<bool> checked;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* row = list->child(i);
    if (row->role() != QAccessible::TreeItem) continue;
    EXPECT_TRUE(row->state().checkable);
    rows.push_back(row->text(QAccessible::Name).toStdString());
    checked.push_back(row->state().checked);
  }
  EXPECT_EQ((std::vector<std::string>{"Install Quenmark Analyzer", "Install Quenmark Samples"}), rows);
  EXPECT_EQ((std::vector<bool>{true, false}), checked);

  screen.Tree()->setFocus();
  screen.Tree()->setCurrentItem(screen.Tree()->topLevelItem(1));
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(screen.Tree(), &space);
  EXPECT_EQ(Qt::Checked, screen.Tree()->topLevelItem(1)->checkState(0));
}

// A message box reads out its text as static text and its buttons by name.
TEST(AccessibleMessageBoxTest, ExposesItsTextAndButtons) {
  screentest::Application();
  std::string text;
  std::vector<std::string> buttons;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    for (QObject* child : box->findChildren<QLabel*>()) {
      QAccessibleInterface* accessible = Accessible(child);
      if (accessible->role() == QAccessible::StaticText && !accessible->text(QAccessible::Name).isEmpty())
        text = accessible->text(QAccessible::Name).toStdString();
    }
    for (QAbstractButton* button : box->buttons()) buttons.push_back(Text(button, QAccessible::Name));
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(IDNO, ShowMessageBox(nullptr, QStringLiteral("Are you sure you want to close the Trelliswing?"),
                                 QStringLiteral("Trelliswing"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_EQ("Are you sure you want to close the Trelliswing?", text);
  EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), buttons);
}

}  // namespace
