// The tool list: entries read from their echoes, linked in order, searched
// for the next chosen tool, and the shared data that owns them.
#include "wizard/CToolEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedLocale.h"
#include "wizard/CWizardData.h"

namespace {

// Wraps the children in a Tool element with a leading line feed.
std::string Echo(const std::string& children) { return "\n<Tool>" + children + "\n</Tool>"; }

// Shared by both locale tests; the locale name appears only in failure messages.
void ExpectFieldsReadFromTheEcho(const char* locale) {
  struct Case {
    std::string children;
    const char* displayName;
    const char* architecture;
    bool installed;
    bool selected;
    bool isFile;
  } cases[] = {
      {"\n<DisplayName> Analyzer\t</DisplayName>\n<Description>Finds faults</Description>", "Analyzer", "", false,
       true, false},
      {"\n<DisplayName>A</DisplayName>\n<InstalledInfo>\n<Version>1.0</Version>\n</InstalledInfo>", "A", "", true, true,
       false},
      {"\n<DisplayName>A</DisplayName>\n<DefaultInstall>false</DefaultInstall>", "A", "", false, false, false},
      {"\n<DisplayName>A</DisplayName>\n<DefaultInstall>False</DefaultInstall>", "A", "", false, true, false},
      {"\n<DisplayName>A</DisplayName>\n<ToolType>FILE</ToolType>", "A", "", false, true, true},
      {"\n<DisplayName>A</DisplayName>\n<ToolType> file </ToolType>", "A", "", false, true, true},
      {"\n<DisplayName>A</DisplayName>\n<ToolType>Files</ToolType>", "A", "", false, true, false},
      {"\n<DisplayName>A</DisplayName>\n<Architecture>ZR-32 ZR64X</Architecture>", "A", "ZR-32 ZR64X", false, true,
       false},
      {"\n<DisplayName>A</DisplayName>\n<Architecture>zr-32,zr-64,zr64x</Architecture>", "A", "", false, true, false},
      {"\n<DisplayName>A</DisplayName>\n<Architecture>zr64x</Architecture>", "A", "zr64x", false, true, false},
  };
  for (const Case& c : cases) {
    // nullptr as the second argument leaves the entry without a predecessor.
    CToolEntry entry(Echo(c.children).c_str(), nullptr);
    EXPECT_STREQ(c.displayName, entry.displayName.CStr()) << c.children;
    EXPECT_STREQ(c.architecture, entry.architecture.CStr()) << c.children;
    EXPECT_EQ(c.installed, entry.installed) << c.children;
    EXPECT_EQ(c.selected, entry.selected) << c.children;
    EXPECT_EQ(c.isFile, entry.isFile) << c.children << " in " << locale;
    // A new entry is never done.
    EXPECT_FALSE(entry.done);
    // The whole echo is kept verbatim in xml.
    EXPECT_EQ(Echo(c.children), entry.xml.CStr());
  }
}

TEST(CToolEntryTest, ReadsItsFieldsFromTheEcho) { ExpectFieldsReadFromTheEcho("C"); }

// The wizard runs in the user's locale; the engine reads a ToolType of "FILE"
// as a file to save in every locale, so the tool screen must as well.
TEST(CToolEntryTest, ReadsItsFieldsAlikeInTurkish) {
  testsupport::ScopedLocale turkish(testsupport::kTurkishLocale);
  // Skipped when the Turkish locale cannot be set on this system.
  if (!turkish.IsSet()) GTEST_SKIP() << "the locale " << testsupport::kTurkishLocale << " is not installed";
  ExpectFieldsReadFromTheEcho(testsupport::kTurkishLocale);
}

TEST(CToolEntryTest, InstallerAndDescriptionAreKept) {
  CToolEntry entry(Echo("<Description>Copies samples</Description><Installer>tools\\Samples.txt</Installer>").c_str(),
                   nullptr);
  EXPECT_STREQ("Copies samples", entry.description.CStr());
  EXPECT_STREQ("tools\\Samples.txt", entry.installer.CStr());
}

TEST(CToolEntryTest, AnEchoThatCannotBeParsedKeepsTheDefaults) {
  // The unfinished echo cannot be parsed, so the defaults stay: no name, selected, not installed,
  // not a file.
  CToolEntry entry("<Tool><DisplayName>broken", nullptr);
  EXPECT_EQ(0, entry.displayName.length);
  EXPECT_TRUE(entry.selected);
  EXPECT_FALSE(entry.installed);
  EXPECT_FALSE(entry.isFile);
}

TEST(CWizardDataTest, SettersReturnThePreviousValue) {
  CWizardData data;
  // Window positions start at -1, strings empty, and the declined flag false; each setter returns
  // the value it replaced.
  EXPECT_EQ(-1, data.GetWindowX());
  EXPECT_EQ(-1, data.SetWindowX(10));
  EXPECT_EQ(10, data.SetWindowX(20));
  EXPECT_EQ(-1, data.SetWindowY(5));
  EXPECT_STREQ("", data.SetProductName("Studio").CStr());
  EXPECT_STREQ("Studio", data.SetProductName("Designer").CStr());
  EXPECT_STREQ("", data.SetScreenTitle("T").CStr());
  EXPECT_STREQ("T", data.GetScreenTitle().CStr());
  EXPECT_STREQ("", data.SetScreenSubtitle("S").CStr());
  EXPECT_FALSE(data.SetToolsDeclined(true));
  EXPECT_TRUE(data.GetToolsDeclined());
  EXPECT_EQ(nullptr, data.SetFirstTool(nullptr));
}

TEST(CWizardDataTest, ToolsAreLinkedInOrderAndClearedFromTheLast) {
  CWizardData data;
  // AddTool appends to the list, linking prev and next.
  CToolEntry* a = data.AddTool(Echo("<DisplayName>A</DisplayName>").c_str());
  CToolEntry* b = data.AddTool(Echo("<DisplayName>B</DisplayName>").c_str());
  CToolEntry* c = data.AddTool(Echo("<DisplayName>C</DisplayName>").c_str());
  EXPECT_EQ(a, data.GetFirstTool());
  EXPECT_EQ(b, a->next);
  EXPECT_EQ(c, b->next);
  EXPECT_EQ(nullptr, c->next);
  EXPECT_EQ(b, c->prev);
  EXPECT_EQ(nullptr, a->prev);
  // Every entry's first points to the head of the list.
  for (CToolEntry* entry : {a, b, c}) EXPECT_EQ(a, entry->first);
  data.ClearTools();
  EXPECT_EQ(nullptr, data.GetFirstTool());
  // A new list starts after a clear.
  CToolEntry* d = data.AddTool(Echo("<DisplayName>D</DisplayName>").c_str());
  EXPECT_EQ(d, data.GetFirstTool());
  EXPECT_EQ(d, d->first);
}

TEST(CWizardDataTest, FindNextSelectedSkipsUnchosenAndDoneTools) {
  CWizardData data;
  CToolEntry* a = data.AddTool(Echo("<DisplayName>A</DisplayName><DefaultInstall>false</DefaultInstall>").c_str());
  CToolEntry* b = data.AddTool(Echo("<DisplayName>B</DisplayName>").c_str());
  CToolEntry* c = data.AddTool(Echo("<DisplayName>C</DisplayName>").c_str());
  // The search starts at the list head from any entry, so from c it skips the unselected a and
  // finds b.
  EXPECT_EQ(b, c->FindNextSelected());  // from any entry of the list
  EXPECT_TRUE(a->AnySelected());
  b->done = true;
  EXPECT_EQ(c, a->FindNextSelected());
  c->done = true;
  EXPECT_EQ(nullptr, a->FindNextSelected());
  // AnySelected counts done entries, while FindNextSelected skips them.
  EXPECT_TRUE(a->AnySelected());  // done tools still count as chosen
  b->selected = false;
  c->selected = false;
  EXPECT_FALSE(c->AnySelected());
}

TEST(CWizardDataTest, DestroyingAnEntryUnlinksIt) {
  CToolEntry a("<Tool/>", nullptr);
  // The second argument links the new entry after the given one, so the list is a, b, c.
  auto* b = new CToolEntry("<Tool/>", &a);
  CToolEntry c("<Tool/>", b);
  // Deleting the middle entry joins its neighbours to each other.
  delete b;
  EXPECT_EQ(&c, a.next);
  EXPECT_EQ(&a, c.prev);
}

}  // namespace
