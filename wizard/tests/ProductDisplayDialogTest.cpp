/*
 * Tests the product screen: reading tags out of the product echo, filling the link slots, the
 * welcome and finish modes, how too-long names and versions are drawn, which files may supply the
 * description, and what the link commands open. The fixture builds a scratch medium holding a
 * description file and a readme, and hands the screen the medium's root with a trailing slash.
 * Shell opens are caught by ScopedShellOpenRecorder. Message boxes are answered and recorded by a
 * ScriptedModalDriver, set before the screen is made and cleared once the screen is done.
 */
#include "wizard/CProductDisplayDialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ShellOpen.h"
#include "platform/ThisProcess.h"
#include "tests/support/ScratchFolder.h"
#include "wizard/CWizardData.h"
#include "wizard/MediaFolderFile.h"
#include "wizard/QtText.h"
#include "wizard/StringTable.h"
#include "wizard/tests/ScreenCapture.h"
#include "wizard/tests/ScriptedModalDriver.h"
#include "wizard/WinCompat.h"

namespace {

using screentest::Button;
using screentest::Opened;
using Screen = Opened<CProductDisplayDialog>;

// The product echo as the dispatcher builds it for the first product.
std::string ProductEcho(const std::string& extra, bool installed = true) {
  // The extra text lands after DetailDescription and before InstalledInfo, so tests can add link
  // tags or a SupportUrl to an otherwise fixed product.
  std::string echo = "\n<Product>\n<CodeName>QMSTUDIO</CodeName>\n<Version>4.2.0</Version>"
                     "\n<DisplayName>Quenmark Studio</DisplayName>\n<DetailDescription>docs\\studio.txt</DetailDescription>" +
                     extra;
  // With installed false the InstalledInfo block is left out.
  if (installed)
    echo += "\n<InstalledInfo>\n<Version>4.1.0</Version>\n<SupportType></SupportType>\n<SupportStatus></SupportStatus>"
            "\n</InstalledInfo>";
  return echo + "\n</Product>";
}

class ProductDisplayDialogTest : public testing::Test {
 protected:
  ProductDisplayDialogTest() {
    screentest::Application();
    // The description uses CRLF line ends; the welcome test expects them shown as a single
    // newline.
    std::filesystem::create_directories(scratch.Path() / "medium" / "docs");
    // Because of the trailing slash, expected link targets are written as mediaPath plus the
    // relative name, e.g. mediaPath + "readme.txt".
    mediaPath = scratch / "medium/";  // the medium's root, as the dispatcher gives it
    testsupport::WriteFile(scratch / "medium/docs/studio.txt",
                           "Quenmark Studio is the workbench of the family.\r\nIt brings its optional tools.");
    testsupport::WriteFile(scratch / "medium/readme.txt", "Read me first.");
  }

  CountedString MediaPath() const { return CountedString(mediaPath.c_str()); }

  testsupport::ScratchFolder scratch;
  std::string mediaPath;
  CWizardData data;
};

// TagValue takes the first element with that exact tag, case-sensitive. A missing tag gives an
// empty value, an unclosed one runs to the end of the text, a second opening tag ends the value
// ("cut"), and inner markup comes back as plain text.
TEST(ProductDisplayTagValueTest, ReadsTheEchoAsPlainText) {
  struct Case {
    const char* text;
    const char* tag;
    const char* value;
  } cases[] = {
      {"<A>x</A>", "A", "x"},
      {"<B>y</B>", "A", ""},
      {"<A>one</A><A>two</A>", "A", "one"},
      {"<A>open only", "A", "open only"},
      {"<A>cut<A>next</A>", "A", "cut"},
      {"<InstalledInfo>\n<Version>4.1</Version>\n</InstalledInfo>", "InstalledInfo", "\n<Version>4.1</Version>\n"},
      {"<a>lower</a><A>upper</A>", "A", "upper"},
      {"<A></A>", "A", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.value, CProductDisplayDialog::TagValue(c.text, c.tag).CStr()) << c.text << " / " << c.tag;
  }
}

// With no link tags only two defaults fill the slots: the medium's readme.txt and
// DefaultSupportWebPage. With all five tags the labels follow a fixed order whatever order the
// tags come in. Targets keep the backslash as given, and "&amp;" in a Url becomes "&".
TEST_F(ProductDisplayDialogTest, LinksTakeTheirSlotsInOrderWithTheirDefaults) {
  struct Case {
    std::string extra;
    std::vector<std::pair<std::string, std::string>> links;  // label, target
  } cases[] = {
      {"",
       {{"Readme", mediaPath + "readme.txt"}, {"Support Web Site", DefaultSupportWebPage().toStdString()}}},
      {"\n<ReleaseNotes>notes.txt</ReleaseNotes>\n<Readme>docs\\read.txt</Readme>\n<QuickStart>guide.pdf</QuickStart>"
       "\n<Url>https://quenmark.example/studio</Url>\n<SupportUrl>https://quenmark.example/help</SupportUrl>",
       {{"Release Notes", mediaPath + "notes.txt"},
        {"Readme", mediaPath + "docs\\read.txt"},
        {"Installation Guide", mediaPath + "guide.pdf"},
        {"Product Web Site", "https://quenmark.example/studio"},
        {"Support Web Site", "https://quenmark.example/help"}}},
      {"\n<Url>https://quenmark.example/?a=1&amp;b=2</Url>",
       {{"Readme", mediaPath + "readme.txt"},
        {"Product Web Site", "https://quenmark.example/?a=1&b=2"},
        {"Support Web Site", DefaultSupportWebPage().toStdString()}}},
  };
  for (const Case& c : cases) {
    Screen screen(&data, nullptr, MediaPath());
    screen.SetProductInfo(ProductEcho(c.extra).c_str());
    // Slots past the expected list must carry an empty label.
    for (int slot = 0; slot < CProductDisplayDialog::kLinkSlots; ++slot) {
      if (slot < static_cast<int>(c.links.size())) {
        EXPECT_EQ(c.links[slot].first, screen.LinkLabel(slot).toStdString()) << c.extra << " slot " << slot;
        EXPECT_STREQ(c.links[slot].second.c_str(), screen.LinkTarget(slot).CStr()) << c.extra << " slot " << slot;
      } else {
        EXPECT_TRUE(screen.LinkLabel(slot).isEmpty()) << c.extra << " slot " << slot;
      }
    }
  }
}

TEST_F(ProductDisplayDialogTest, WelcomeScreenShowsTheProductAndOffersNext) {
  Screen screen(&data, nullptr, MediaPath());
  screen.SetFinishMessagePath("");
  screen.SetProductInfo(ProductEcho("\n<Url>https://quenmark.example/studio</Url>").c_str());
  // The return values seen in these tests match the mode held before the call: a fresh screen
  // returns false for either mode, and leaving finish mode returns true.
  EXPECT_FALSE(screen.SetFinishMode(false));
  screen.Open();
  const QImage image = screentest::Capture(screen, "product-welcome");

  EXPECT_EQ("Trelliswing", screen.windowTitle().toStdString());
  EXPECT_EQ("Thank you for your interest in Quenmark", screen.HeaderTitle().toStdString());
  EXPECT_EQ("Please click the Next button to start the installation.", screen.HeaderSubtitle().toStdString());
  EXPECT_EQ("Quenmark Studio", screen.ProductName().toStdString());
  // The installed version comes from InstalledInfo (4.1.0), not from the product's own Version
  // (4.2.0).
  EXPECT_EQ("4.1.0", screen.InstalledVersion().toStdString());
  EXPECT_EQ("Quenmark Studio is the workbench of the family.\nIt brings its optional tools.",
            screen.Description().toStdString());

  EXPECT_FALSE(Button(screen, CDialogBase::kBackId)->isEnabled());
  EXPECT_TRUE(Button(screen, CDialogBase::kNextId)->isEnabled());
  EXPECT_TRUE(Button(screen, CDialogBase::kNextId)->isDefault());
  EXPECT_EQ("&Next >", Button(screen, CDialogBase::kNextId)->text().toStdString());
  EXPECT_TRUE(Button(screen, CDialogBase::kCancelId)->isEnabled());

  // What is drawn: the header on white, the texts, three blue links and no
  // fourth, the "Useful Links" label.
  const QImage header = screentest::ControlArea(image, screen, CDialogBase::kHeaderId);
  EXPECT_EQ(QColor(Qt::white), QColor(header.pixel(2, 2)));
  EXPECT_GT(screentest::DarkPixels(header), 100);
  // 1013 is the control whose tooltip holds the product name and 1014 the description box, as
  // later tests show.
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, 1013)), 50);
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, 1014)), 100);
  EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, 1015)), 20);
  // Readme, Product Web Site (from the Url) and the default support site fill exactly three slots,
  // so the fourth must be hidden.
  for (int slot = 0; slot < 3; ++slot) {
    QWidget* link = screen.GetDlgItem(CProductDisplayDialog::kFirstLinkId + slot);
    EXPECT_TRUE(link->isVisible()) << slot;
    EXPECT_GT(screentest::BluePixels(screentest::ControlArea(image, screen, CProductDisplayDialog::kFirstLinkId + slot)),
              10)
        << slot;
  }
  EXPECT_FALSE(screen.GetDlgItem(CProductDisplayDialog::kFirstLinkId + 3)->isVisible());
}

TEST_F(ProductDisplayDialogTest, LongProductNameStaysOffTheVersionRow) {
  // The rows below the name look the same whatever the name's length: a name
  // too long for its line ends in an ellipsis instead of a second line drawn
  // over the installed version.
  auto rowsBelowTheName = [&](const std::string& name, const QString& png, QString* toolTip) {
    std::string echo = ProductEcho("");
    // The first "Quenmark Studio" in the echo is the DisplayName, since the description lives in
    // the file, not in the echo.
    echo.replace(echo.find("Quenmark Studio"), std::strlen("Quenmark Studio"), name);
    Screen screen(&data, nullptr, MediaPath());
    screen.SetProductInfo(echo.c_str());
    screen.Open();
    const QImage image = screentest::Capture(screen, png);
    *toolTip = screen.GetDlgItem(1013)->toolTip();
    std::vector<QImage> rows;
    // The rows under the name are captured so the short-name and long-name screens can be compared
    // pixel for pixel.
    for (int id : {1015, 1016, 1017}) rows.push_back(screentest::ControlArea(image, screen, id));
    return rows;
  };
  const std::string longName =
      "Quenmark Studio Enterprise Edition for Distributed Realtime Analysis of Very Large Industrial Workloads";
  QString shortTip;
  QString longTip;
  const std::vector<QImage> shortRows = rowsBelowTheName("Quenmark Studio", "product-short-name", &shortTip);
  const std::vector<QImage> longRows = rowsBelowTheName(longName, "product-long-name", &longTip);
  // Equal images prove the long name did not spill onto a second line; the tooltip still carries
  // the whole name.
  for (std::size_t i = 0; i < shortRows.size(); ++i) EXPECT_TRUE(shortRows[i] == longRows[i]) << "row " << i;
  EXPECT_EQ(longName, longTip.toStdString());
  EXPECT_EQ("Quenmark Studio", shortTip.toStdString());
}

TEST_F(ProductDisplayDialogTest, ACutInstalledVersionNeverLooksLikeAShorterOne) {
  // A version too long for its place ends in an ellipsis: it must not look
  // like the version up to the place where it was cut.
  auto versionArea = [&](const std::string& version, const char* picture, QString* toolTip) {
    std::string echo = ProductEcho("");
    // The first "4.1.0" in the echo is the installed version, because the product's own version is
    // 4.2.0.
    echo.replace(echo.find("4.1.0"), std::strlen("4.1.0"), version);
    Screen screen(&data, nullptr, MediaPath());
    screen.SetProductInfo(echo.c_str());
    screen.Open();
    *toolTip = screen.GetDlgItem(1017)->toolTip();
    return screentest::ControlArea(screentest::Capture(screen, picture), screen, 1017);
  };
  const std::string longVersion = "12.0.40660.123456";
  QString longTip;
  QString cutTip;
  const QImage whole = versionArea(longVersion, "product-long-version", &longTip);
  const QImage cut = versionArea("12.0.40660.", "product-version-ending-in-a-dot", &cutTip);
  // "12.0.40660." is the long version up to where it would be cut; different images with more dark
  // pixels for the whole version show the ellipsis cannot be mistaken for a trailing dot.
  EXPECT_FALSE(whole == cut);
  EXPECT_GT(screentest::DarkPixels(whole), screentest::DarkPixels(cut));
  EXPECT_EQ(longVersion, longTip.toStdString());
}

TEST_F(ProductDisplayDialogTest, CaptionShowsTheProductNameOnceKnown) {
  // Once the data holds a product name, the caption shows it instead of "Trelliswing".
  data.SetProductName("Quenmark Studio");
  Screen screen(&data, nullptr, MediaPath());
  screen.SetProductInfo(ProductEcho("").c_str());
  screen.Open();
  EXPECT_EQ("Quenmark Studio", screen.windowTitle().toStdString());
}

TEST_F(ProductDisplayDialogTest, FinishScreenReadsItsTextsAndOffersFinishOnly) {
  // The finish text lies beside the wizard program; here that is the test program.
  const std::string finishName = "finish-" + std::to_string(::getpid()) + ".txt";
  const std::string finishFile = platform::ProgramDirectory() + "/" + finishName;
  testsupport::WriteFile(finishFile, "Your tools are ready.");
  struct Case {
    bool declined;
    const char* title;
    const char* png;
  } cases[] = {{false, "Installation is complete", "product-finish-complete"},
               {true, "No action taken", "product-finish-no-action"}};
  for (const Case& c : cases) {
    // Declining the tools switches the finish title from "Installation is complete" to "No action
    // taken".
    data.SetToolsDeclined(c.declined);
    Screen screen(&data, nullptr, MediaPath());
    screen.SetFinishMessagePath(finishName.c_str());
    screen.SetProductInfo(ProductEcho("").c_str());
    EXPECT_FALSE(screen.SetFinishMode(true));
    screen.Open();
    const QImage image = screentest::Capture(screen, c.png);
    EXPECT_EQ(c.title, screen.HeaderTitle().toStdString());
    EXPECT_EQ("Thank you for using Quenmark, tools for \nimproving application performance.  Please click the Finish "
              "button to exit.",
              screen.HeaderSubtitle().toStdString());
    EXPECT_EQ("Your tools are ready.", screen.Description().toStdString());
    EXPECT_EQ("&Finish", Button(screen, CDialogBase::kNextId)->text().toStdString());
    EXPECT_TRUE(Button(screen, CDialogBase::kNextId)->isEnabled());
    // In finish mode only Finish can be pressed: Cancel and Back are both disabled.
    EXPECT_FALSE(Button(screen, CDialogBase::kCancelId)->isEnabled());
    EXPECT_FALSE(Button(screen, CDialogBase::kBackId)->isEnabled());
    EXPECT_GT(screentest::DarkPixels(screentest::ControlArea(image, screen, CDialogBase::kHeaderId)), 100);
    // Leaving finish mode puts the welcome title back on the same screen.
    EXPECT_TRUE(screen.SetFinishMode(false));
    EXPECT_EQ("Thank you for your interest in Quenmark", screen.HeaderTitle().toStdString());
  }
  // The file sits outside the scratch folder, so the test removes it itself.
  std::filesystem::remove(finishFile);
}

TEST_F(ProductDisplayDialogTest, DescriptionComesOnlyFromAFileInsideTheMedium) {
  testsupport::WriteFile(scratch / "outside.txt", "secret");
  std::filesystem::create_symlink(scratch / "outside.txt", scratch / "medium/docs/link.txt");
  // One byte over kMaxTextBytes, so the size limit alone refuses this file.
  testsupport::WriteFile(scratch / "medium/docs/large.txt", std::string(MediaFolderFile::kMaxTextBytes + 1, 'x'));
  struct Case {
    const char* detail;
    const char* description;
  } cases[] = {
      {"docs\\studio.txt", "Quenmark Studio is the workbench of the family.\nIt brings its optional tools."},
      {"docs/studio.txt", "Quenmark Studio is the workbench of the family.\nIt brings its optional tools."},
      {"docs\\missing.txt", ""},
      {"..\\outside.txt", ""},
      {"docs\\link.txt", ""},
      {"docs\\large.txt", ""},
      {"docs", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    Screen screen(&data, nullptr, MediaPath());
    const std::string echo = "\n<Product>\n<DisplayName>P</DisplayName>\n<DetailDescription>" + std::string(c.detail) +
                             "</DetailDescription>\n</Product>";
    screen.SetProductInfo(echo.c_str());
    EXPECT_EQ(c.description, screen.Description().toStdString()) << c.detail;
  }
}

TEST_F(ProductDisplayDialogTest, AMediumDeepInTheFileSystemKeepsItsDescription) {
  std::filesystem::path deep = scratch.Path();
  while (deep.string().size() < 300) deep /= std::string(60, 'd');
  std::filesystem::create_directories(deep / "docs");
  testsupport::WriteFile(deep / "docs/studio.txt", "Found deep down.");
  const std::string deepMedium = deep.string() + "/";
  ASSERT_GT(deepMedium.size() + std::strlen("docs\\studio.txt"), 260u);
  Screen screen(&data, nullptr, CountedString(deepMedium.c_str()));
  screen.SetProductInfo(ProductEcho("").c_str());
  EXPECT_EQ("Found deep down.", screen.Description().toStdString());
}

// A description longer than its place is shown whole: it scrolls (with the
// mouse, or with the arrow keys once Tab brought the keyboard to it) instead
// of being cut off in the middle of a line at the box's bottom edge.
TEST_F(ProductDisplayDialogTest, ALongDescriptionScrollsInsteadOfBeingCut) {
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "Quenmark Studio is the workbench of the Quenmark family. ";
  testsupport::WriteFile(scratch / "medium/docs/studio.txt", longText);
  Screen screen(&data, nullptr, MediaPath());
  screen.SetProductInfo(ProductEcho("").c_str());
  screen.Open();
  screentest::Capture(screen, "product-long-description");

  auto* description = qobject_cast<QPlainTextEdit*>(screen.GetDlgItem(1014));
  ASSERT_NE(nullptr, description);
  EXPECT_EQ(QString::fromStdString(longText), description->toPlainText());
  EXPECT_TRUE(description->isReadOnly());
  // A scroll bar with range above zero means the text is taller than the box; a focus policy other
  // than NoFocus lets Tab bring the keyboard to it.
  EXPECT_GT(description->verticalScrollBar()->maximum(), 0);
  EXPECT_NE(Qt::NoFocus, description->focusPolicy());
}

TEST_F(ProductDisplayDialogTest, LinksOpenDocumentsOfTheMediumByTheirFullPathAndWebAddresses) {
  platform::ScopedShellOpenRecorder shell;
  Screen screen(&data, nullptr, MediaPath());
  screen.SetProductInfo(ProductEcho("\n<Readme>docs\\studio.txt</Readme>\n<Url>https://quenmark.example/studio</Url>").c_str());
  screen.Open();
  // A link command opens its slot's target; the Readme goes out as the canonical full path of the
  // medium's file.
  screen.SendCommand(CProductDisplayDialog::kFirstLinkId);      // Readme
  screen.SendCommand(CProductDisplayDialog::kFirstLinkId + 1);  // Product Web Site
  // Slot 5 has no link here, so its command must reach the shell not at all.
  screen.SendCommand(CProductDisplayDialog::kFirstLinkId + 5);  // not in use
  ASSERT_EQ(2u, shell.Opened().size());
  EXPECT_EQ(std::filesystem::canonical(scratch.Path() / "medium/docs/studio.txt").string(), shell.Opened()[0]);
  EXPECT_EQ("https://quenmark.example/studio", shell.Opened()[1]);
  // Opening a link leaves the screen shown.
  EXPECT_TRUE(screen.isVisible());
}

TEST_F(ProductDisplayDialogTest, RefusedAndFailedLinksNameTheTargetInABox) {
  testsupport::WriteFile(scratch / "outside.txt", "not of the medium");
  struct Case {
    std::string extra;
    bool shellWorks;
    std::string shown;   // the target the box names
    bool reachesShell;
  } cases[] = {
      {"\n<Readme>..\\outside.txt</Readme>", true, mediaPath + "..\\outside.txt", false},  // exists, above the medium
      {"\n<Readme>docs\\missing.txt</Readme>", true, mediaPath + "docs\\missing.txt", false},
      {"\n<Readme>docs</Readme>", true, mediaPath + "docs", false},
      {"\n<Readme>readme.txt</Readme>", false,
       std::filesystem::canonical(scratch.Path() / "medium/readme.txt").string(), true},
  };
  for (const Case& c : cases) {
    platform::ScopedShellOpenRecorder shell(c.shellWorks);
    ScriptedModalDriver driver(QStringLiteral("box ok"));
    SetModalDriver(&driver);
    Screen screen(&data, nullptr, MediaPath());
    screen.SetProductInfo(ProductEcho(c.extra).c_str());
    screen.Open();
    screen.SendCommand(CProductDisplayDialog::kFirstLinkId);
    SetModalDriver(nullptr);
    // Exactly one box per failed link; its empty caption and 0x0 flags are part of the expected
    // record.
    ASSERT_EQ(1, driver.Record().size()) << c.extra;
    EXPECT_EQ("box caption= text=Failed to start shell for " + c.shown + ". flags=0x0 answer=1",
              driver.Record()[0].toStdString());
    EXPECT_EQ(c.reachesShell ? 1u : 0u, shell.Opened().size()) << c.extra;
    EXPECT_TRUE(screen.isVisible());
  }
}

TEST_F(ProductDisplayDialogTest, WebLinksOpenOnlyHttpAndHttpsAddresses) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://quenmark.example/studio", true}, {"HTTP://quenmark.example/", true},
      {"javascript:alert(1)", false},            {"file:///etc/passwd", false},
      {"https://", false},                       {"https:///etc/passwd", false},
      {"https://quenmark.example/a b", false},   {"ftp://quenmark.example/", false},
  };
  for (const Case& c : cases) {
    platform::ScopedShellOpenRecorder shell;
    ScriptedModalDriver driver(QStringLiteral("box ok"));
    SetModalDriver(&driver);
    Screen screen(&data, nullptr, MediaPath());
    screen.SetProductInfo(ProductEcho(std::string("\n<SupportUrl>") + c.url + "</SupportUrl>").c_str());
    // No Open call is needed here; slot 1 is the support site because only the default Readme
    // comes before it.
    screen.OpenLink(1);  // Readme is slot 0, the support site slot 1
    SetModalDriver(nullptr);
    EXPECT_EQ(c.opens ? 1u : 0u, shell.Opened().size()) << c.url;
    EXPECT_EQ(c.opens ? 0 : 1, driver.Record().size()) << c.url;
  }
}

TEST_F(ProductDisplayDialogTest, NextOrFinishEndsWithOkAndCancelAsksFirst) {
  struct Case {
    bool finish;
    const char* script;
    int result;
    int boxes;
  } cases[] = {
      {false, "screen 103 next", IDOK, 0},
      {true, "screen 103 finish", IDOK, 0},
      {false, "screen 103 cancel; next\nbox no", IDOK, 1},
      {false, "screen 103 cancel\nbox yes", IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    ScriptedModalDriver driver(QString::fromUtf8(c.script));
    SetModalDriver(&driver);
    CProductDisplayDialog screen(&data, nullptr, MediaPath());
    screen.SetProductInfo(ProductEcho("").c_str());
    screen.SetFinishMode(c.finish);
    EXPECT_EQ(c.result, screen.DoModal()) << c.script;
    SetModalDriver(nullptr);
    // Only boxes captioned "Trelliswing" are counted, which are the cancel confirmations.
    EXPECT_EQ(c.boxes, driver.Record().filter(QStringLiteral("box caption=Trelliswing")).size()) << c.script;
    EXPECT_TRUE(driver.Unused().isEmpty()) << c.script;
  }
}

}  // namespace
