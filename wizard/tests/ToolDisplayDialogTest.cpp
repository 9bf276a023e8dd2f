#include "wizard/CToolDisplayDialog.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "tests/support/ScopedEnvironment.h"
#include "wizard/CToolEntry.h"
#include "wizard/CWizardData.h"
#include "wizard/tests/ScreenCapture.h"
#include "wizard/tests/ScriptedModalDriver.h"
#include "wizard/tests/ToolEcho.h"
#include "wizard/WinCompat.h"

namespace {

using screentest::Button;
using screentest::Opened;
using Screen = Opened<CToolDisplayDialog>;

// A tool echo whose code is its display name.
std::string ToolEcho(const std::string& name, const std::string& children) {
  return wizardtest::ToolEcho(name, name, children);
}
const char kInstalledInfo[] =
    "\n<InstalledInfo>\n<Version>1.0.0</Version>\n<SupportType></SupportType>\n<SupportStatus></SupportStatus>"
    "\n</InstalledInfo>";

class ToolDisplayDialogTest : public testing::Test {
 protected:
  ToolDisplayDialogTest() {
    screentest::Application();
    SetArchitecture("AMD64", "");
  }
  ~ToolDisplayDialogTest() override { data.ClearTools(); }

  void SetArchitecture(const char* architecture, const char* host) {
    environment.Set("PROCESSOR_ARCHITECTURE", architecture);
    if (*host == '\0')
      environment.Unset("PROCESSOR_ARCHITEW6432");
    else
      environment.Set("PROCESSOR_ARCHITEW6432", host);
  }

  std::vector<std::string> Labels(const Screen& screen) const {
    std::vector<std::string> labels;
    for (int i = 0; i < screen.Tree()->topLevelItemCount(); ++i)
      labels.push_back(screen.Tree()->topLevelItem(i)->text(0).toStdString());
    return labels;
  }

  testsupport::ScopedEnvironment environment;
  CWizardData data;
};

TEST_F(ToolDisplayDialogTest, ArchitectureComesFromBothProcessorVariables) {
  struct Case {
    const char* architecture;
    const char* host;
    const char* name;
  } cases[] = {
      {"x86", "AMD64", "ZR64X"}, {"AMD64", "", "ZR64X"}, {"amd64", "", "ZR64X"}, {"IA64", "", "ZR-64"},
      {"x86", "ia64", "ZR-64"},  {"x86", "", "ZR-32"},   {"ARM64", "", "ZR-32"},
  };
  for (const Case& c : cases) {
    SetArchitecture(c.architecture, c.host);
    Screen screen(&data, nullptr);
    EXPECT_EQ(0, screen.FindCurrentArchitecture());
    EXPECT_STREQ(c.name, screen.CurrentArchitecture().CStr()) << c.architecture << "/" << c.host;
  }
}

TEST_F(ToolDisplayDialogTest, TreeShowsTheToolsThatFitWithWhatWillHappenToThem) {
  data.AddTool(ToolEcho("Quenmark Analyzer", "\n<Description>Finds faults</Description>\n<Architecture></Architecture>").c_str());
  data.AddTool(ToolEcho("Quenmark Profiler", "\n<Description>Measures programs</Description>"
                                             "\n<Architecture>ZR-32 ZR64X</Architecture>" + std::string(kInstalledInfo)).c_str());
  data.AddTool(ToolEcho("Quenmark Samples", "\n<Description>Sample projects</Description>\n<ToolType>File</ToolType>"
                                            "\n<DefaultInstall>false</DefaultInstall>" + std::string(kInstalledInfo)).c_str());
  data.AddTool(ToolEcho("Quenmark Server Agent", "\n<Architecture>ZR-64</Architecture>").c_str());
  data.AddTool(ToolEcho("Lower Case", "\n<Architecture>zr64x</Architecture>").c_str());
  data.AddTool(ToolEcho("Everywhere", "\n<Architecture>zr-32 zr-64 zr64x</Architecture>").c_str());

  Screen screen(&data, nullptr);
  screen.Open();
  const QImage image = screentest::Capture(screen, "tool-tree");

  EXPECT_EQ((std::vector<std::string>{"Install Quenmark Analyzer", "Update Quenmark Profiler", "Save Quenmark Samples",
                                      "Install Everywhere"}),
            Labels(screen));
  std::vector<Qt::CheckState> checks;
  for (int i = 0; i < screen.Tree()->topLevelItemCount(); ++i)
    checks.push_back(screen.Tree()->topLevelItem(i)->checkState(0));
  EXPECT_EQ((std::vector<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Checked}), checks);
  // Tools that do not fit are never processed.
  int unselected = 0;
  for (CToolEntry* entry = data.GetFirstTool(); entry != nullptr; entry = entry->next)
    if (!entry->selected) ++unselected;
  EXPECT_EQ(3, unselected);  // the file tool's default, the ZR-64 tool, the lower-case ZR64X tool

  EXPECT_EQ("Trelliswing", screen.windowTitle().toStdString());
  EXPECT_TRUE(Button(screen, CDialogBase::kBackId)->isEnabled());
  EXPECT_TRUE(Button(screen, CDialogBase::kNextId)->isEnabled());
  EXPECT_TRUE(Button(screen, CDialogBase::kCancelId)->isEnabled());
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, CDialogBase::kHeaderId)), 100);
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, CToolDisplayDialog::kTreeId)), 100);

  // The focused tool's description fills the box below the tree.
  auto* description = qobject_cast<QPlainTextEdit*>(screen.GetDlgItem(CToolDisplayDialog::kDescriptionId));
  screen.Tree()->setCurrentItem(screen.Tree()->topLevelItem(1));
  EXPECT_EQ("Measures programs", description->toPlainText().toStdString());
  screen.Tree()->setCurrentItem(screen.Tree()->topLevelItem(2));
  EXPECT_EQ("Sample projects", description->toPlainText().toStdString());
  screentest::Capture(screen, "tool-tree-description");
}

TEST_F(ToolDisplayDialogTest, DescriptionBoxStartsWithItsHint) {
  Screen screen(&data, nullptr);
  auto* description = qobject_cast<QPlainTextEdit*>(screen.GetDlgItem(CToolDisplayDialog::kDescriptionId));
  EXPECT_EQ("Select a tool from the list above for more information.", description->toPlainText().toStdString());
}

// A long name or description stays readable in whole: the tree scrolls
// sideways instead of cutting the label, the description box scrolls down
// instead of cutting the text after two lines.
TEST_F(ToolDisplayDialogTest, LongNamesAndDescriptionsScrollInsteadOfBeingCut) {
  const std::string longName(40, 'N');
  std::string longDescription;
  for (int i = 0; i < 60; ++i) longDescription += "Finds faults in Quenmark projects. ";
  data.AddTool(ToolEcho("Quenmark Analyzer for " + longName + " with a name wider than the tree",
                        "\n<Description>" + longDescription + "</Description>").c_str());
  Screen screen(&data, nullptr);
  screen.Open();
  screen.Tree()->setCurrentItem(screen.Tree()->topLevelItem(0));
  QApplication::processEvents();
  screentest::Capture(screen, "tool-tree-long");

  const QTreeWidgetItem* item = screen.Tree()->topLevelItem(0);
  EXPECT_GE(screen.Tree()->columnWidth(0), screen.Tree()->fontMetrics().horizontalAdvance(item->text(0)));
  EXPECT_GT(screen.Tree()->horizontalScrollBar()->maximum(), 0);
  auto* description = qobject_cast<QPlainTextEdit*>(screen.GetDlgItem(CToolDisplayDialog::kDescriptionId));
  ASSERT_NE(nullptr, description);
  EXPECT_EQ(QString::fromStdString(longDescription).trimmed(), description->toPlainText());
  EXPECT_GT(description->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(description->isReadOnly());
}

// The selected tool's name and check box (drawn in the selection's text
// colour) stay readable in the standard, a dark and a high-contrast colour
// scheme, and the selection stands out from the list's ground; in the
// standard scheme it stays a pale colour under dark text.
TEST_F(ToolDisplayDialogTest, TheSelectedToolIsReadableInEveryColourScheme) {
  const struct {
    const char* name;
    QPalette scheme;
  } cases[] = {{"standard", QApplication::palette()},
               {"dark", screentest::DarkPalette()},
               {"high contrast", screentest::HighContrastPalette()}};
  for (const auto& c : cases) {
    const screentest::ScopedPalette scheme(c.scheme);
    Screen screen(&data, nullptr);
    const QPalette colours = screen.Tree()->palette();
    const QColor selection = colours.color(QPalette::Highlight);
    EXPECT_GE(screentest::ContrastRatio(selection, colours.color(QPalette::HighlightedText)), 4.5) << c.name;
    EXPECT_GE(screentest::ContrastRatio(selection, colours.color(QPalette::Text)), 4.5) << c.name;
    EXPECT_NE(selection, colours.color(QPalette::Base)) << c.name;
  }
  EXPECT_GT(Screen(&data, nullptr).Tree()->palette().color(QPalette::Highlight).lightness(), 180);
}

TEST_F(ToolDisplayDialogTest, NextBackAndTheQuestionWhenNothingIsChecked) {
  struct Case {
    bool withTools;
    const char* script;
    int result;
    bool declined;
    int questions;
    std::vector<bool> selected;  // Analyzer, Samples
  } cases[] = {
      {true, "screen 108 next", IDOK, false, 0, {true, true}},
      {true, "screen 108 check 0 Install Quenmark Analyzer; next", IDOK, false, 0, {false, true}},
      {true, "screen 108 check 0 Install Quenmark Analyzer; check 0 Save Quenmark Samples; next\nbox yes", IDOK, true,
       1, {false, false}},
      {true, "screen 108 check 0 Install Quenmark Analyzer; check 0 Save Quenmark Samples; next; back\nbox no",
       kBackResult, false, 1, {true, true}},
      {true, "screen 108 back", kBackResult, false, 0, {true, true}},
      {true, "screen 108 cancel\nbox yes", IDCANCEL, false, 0, {true, true}},
      {false, "screen 108 next\nbox yes", IDOK, true, 1, {}},
  };
  for (const Case& c : cases) {
    data.ClearTools();
    data.SetToolsDeclined(false);
    if (c.withTools) {
      data.AddTool(ToolEcho("Quenmark Analyzer", "").c_str());
      data.AddTool(ToolEcho("Quenmark Samples", "\n<ToolType>file</ToolType>").c_str());
    }
    ScriptedModalDriver driver(QString::fromUtf8(c.script));
    SetModalDriver(&driver);
    CToolDisplayDialog screen(&data, nullptr);
    EXPECT_EQ(c.result, screen.DoModal()) << c.script;
    SetModalDriver(nullptr);
    EXPECT_EQ(c.declined, data.GetToolsDeclined()) << c.script;
    const QStringList questions = driver.Record().filter(
        QStringLiteral("box caption=Are you sure? text=You have not installed any of the available tools.\\nWould you "
                       "like to proceed? flags=0x24"));
    EXPECT_EQ(c.questions, questions.size()) << c.script;
    std::vector<bool> selected;
    for (CToolEntry* entry = data.GetFirstTool(); entry != nullptr; entry = entry->next) selected.push_back(entry->selected);
    EXPECT_EQ(c.selected, selected) << c.script;
    EXPECT_TRUE(driver.Unused().isEmpty()) << c.script;
  }
}

TEST_F(ToolDisplayDialogTest, SpaceOnTheFocusedToolChecksAndUnchecksIt) {
  data.AddTool(ToolEcho("Quenmark Analyzer", "").c_str());
  Screen screen(&data, nullptr);
  screen.Open();
  screen.activateWindow();
  QTreeWidgetItem* item = screen.Tree()->topLevelItem(0);
  screen.Tree()->setCurrentItem(item);
  ASSERT_EQ(Qt::Checked, item->checkState(0));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(screen.Tree(), &press);
  EXPECT_EQ(Qt::Unchecked, item->checkState(0));
  QApplication::sendEvent(screen.Tree(), &press);
  EXPECT_EQ(Qt::Checked, item->checkState(0));
}

}  // namespace
