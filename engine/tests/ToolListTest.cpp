/*
 * Checks ToolList::Build, which reads a media XML text and writes the Product blocks it lists into
 * a CountedString. It lists the product whose CodeName matches the selection, or, in a resumed
 * run, every product that has a CodeName. Each listed tool is passed to the installed-info lookup
 * by its InstallerProductCode, and an answer of 1 appends the InstalledInfo element the lookup
 * wrote. Build resets the list and hasTools before filling them. It returns 0 on success, -1 for
 * text that does not parse and kToolFailed when a lookup throws.
 */
#include "engine/ToolList.h"

#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/LogFile.h"
#include "engine/UiMessageText.h"
#include "tests/support/ScratchFolder.h"

namespace {

// In the alpha product, the Tool ahead of its CodeName and the Platform element are both absent
// from kAlphaBlock. The padded type attribute comes out as "Save", the empty one is dropped and
// "&amp;" stays escaped. The last product has no CodeName, and the resumed run does not list it.
const char kMedia[] =
    "<Media><MediaMessage>m</MediaMessage>"
    "<Product><Tool><CodeName>early</CodeName></Tool><CodeName>alpha</CodeName><Version>1.0</Version>"
    "<Platform>x</Platform><DisplayName>Alpha &amp; Co</DisplayName><Url>http://a</Url>"
    "<Tool type=\"  Save  \"><CodeName>kit</CodeName><ToolType>File</ToolType><Installer>tools\\kit.zip</Installer></Tool>"
    "<Tool type=\"\"><CodeName>agent</CodeName><InstallerProductCode>{A}</InstallerProductCode>"
    "<Version>2.0</Version></Tool>"
    "</Product>"
    "<Product><CodeName>beta</CodeName><Version>3.0</Version></Product>"
    "<Product><Version>9</Version></Product>"
    "</Media>";

// Installed versions by product code for the lookup; the codes asked, in order.
struct FakeLookup {
  // Versions keyed by product code; a code not found here makes the lookup return 3 and append
  // nothing.
  std::map<std::string, std::string> installed;
  // Each call appends its code and a ";", so an empty code shows as a bare ";".
  std::string asked;
  // The lambda captures this, so the FakeLookup must outlive every Build that calls it; as a
  // fixture member it does.
  MediaConfigReader::InstalledInfoLookup Get() {
    return [this](const CountedString&, const CountedString& codes, const CountedString&, CountedString& out) {
      asked += std::string(codes.CStr()) + ";";
      auto found = installed.find(codes.CStr());
      if (found == installed.end()) return 3;
      // With version "2.0" this yields the InstalledInfo seen inside the agent tool in
      // kAlphaBlock.
      out += UiMessageText::InstalledInfoElement(found->second.c_str());
      return 1;
    };
  }
};

class ToolListTest : public ::testing::Test {
 protected:
  void SetUp() override { globalLog.Open("/dev/null", 0, false); }
  FakeLookup lookup;
  // The list starts non-empty and hasTools starts true, so each test shows that Build resets both
  // rather than keeping them.
  CountedString list{"stale"};
  bool hasTools = true;
};

// "\r\n" precedes each element copied from the media, but the InstalledInfo from the lookup and
// the closing tags after it follow with none.
const std::string kAlphaBlock =
    "<Product>\r\n<CodeName>alpha</CodeName>\r\n<Version>1.0</Version>\r\n<DisplayName>Alpha &amp; Co</DisplayName>"
    "\r\n<Url>http://a</Url>"
    "\r\n<Tool type=\"Save\">\r\n<CodeName>kit</CodeName>\r\n<ToolType>File</ToolType>"
    "\r\n<Installer>tools\\kit.zip</Installer>\r\n</Tool>"
    "\r\n<Tool>\r\n<CodeName>agent</CodeName>\r\n<InstallerProductCode>{A}</InstallerProductCode>"
    "\r\n<Version>2.0</Version>\r\n<InstalledInfo><Version>2.0</Version><SupportType></SupportType>"
    "<SupportStatus></SupportStatus></InstalledInfo></Tool></Product>";

TEST_F(ToolListTest, SelectedProductFromItsCodeNameOnWithToolsAndInstalledState) {
  lookup.installed["{A}"] = "2.0";
  EXPECT_EQ(ToolList::Build(kMedia, "alpha", false, lookup.Get(), list, hasTools), 0);
  EXPECT_EQ(std::string(list.CStr()), kAlphaBlock);
  EXPECT_TRUE(hasTools);
  // Two lookups happen: an empty code for kit, which has no InstallerProductCode, then {A} for
  // agent. The early Tool is never asked about.
  EXPECT_EQ(lookup.asked, ";{A};");
}

TEST_F(ToolListTest, ProductWithoutToolsHasOnlyItsElements) {
  EXPECT_EQ(ToolList::Build(kMedia, "beta", false, lookup.Get(), list, hasTools), 0);
  EXPECT_STREQ(list.CStr(), "<Product>\r\n<CodeName>beta</CodeName>\r\n<Version>3.0</Version></Product>");
  EXPECT_FALSE(hasTools);
}

TEST_F(ToolListTest, UnknownSelectionGivesAnEmptyList) {
  // gamma matches no CodeName, so the list goes from "stale" to empty and Build still returns 0.
  EXPECT_EQ(ToolList::Build(kMedia, "gamma", false, lookup.Get(), list, hasTools), 0);
  EXPECT_STREQ(list.CStr(), "");
  EXPECT_FALSE(hasTools);
}

TEST_F(ToolListTest, ResumedRunListsEveryProductWithACodeName) {
  lookup.installed["{A}"] = "2.0";
  // An empty selection with the resumed flag set lists alpha and beta in media order and skips the
  // product without a CodeName.
  EXPECT_EQ(ToolList::Build(kMedia, "", true, lookup.Get(), list, hasTools), 0);
  EXPECT_EQ(std::string(list.CStr()),
            kAlphaBlock + "<Product>\r\n<CodeName>beta</CodeName>\r\n<Version>3.0</Version></Product>");
  EXPECT_TRUE(hasTools);
}

// The list is written to the log after each product, as it stands then, and
// once more when it is done.
TEST_F(ToolListTest, ResumedRunLogsTheListAfterEachProduct) {
  testsupport::ScratchFolder scratch;
  const std::string logPath = scratch / "engine.log";
  // Only this test sends the log to a real file, and Open must report 1 for it.
  ASSERT_EQ(globalLog.Open(logPath.c_str(), 0, false), 1);
  lookup.installed["{A}"] = "2.0";
  EXPECT_EQ(ToolList::Build(kMedia, "", true, lookup.Get(), list, hasTools), 0);
  const std::string log = testsupport::ReadFile(logPath);
  // Points the log back at /dev/null before the scratch folder is removed.
  globalLog.Open("/dev/null", 0, false);
  const std::string both = kAlphaBlock + "<Product>\r\n<CodeName>beta</CodeName>\r\n<Version>3.0</Version></Product>";
  // Counts every occurrence of the text, stepping one character past each hit.
  const auto count = [&log](const std::string& text) {
    int found = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  };
  // Alpha's block is logged after alpha, after beta and at the end, giving 3. The two-product list
  // appears after beta and at the end, giving 2, so the product without a CodeName adds no log
  // entry.
  EXPECT_EQ(count("\r\n" + kAlphaBlock), 3);
  EXPECT_EQ(count("\r\n" + both), 2);
}

// A failure keeps the blocks of the products listed before it.
TEST_F(ToolListTest, FailingToolKeepsTheProductsBeforeIt) {
  const char media[] =
      "<Media><Product><CodeName>beta</CodeName><Version>3.0</Version></Product>"
      "<Product><CodeName>gamma</CodeName><Tool><InstallerProductCode>{G}</InstallerProductCode></Tool></Product>"
      "</Media>";
  const auto failing = [](const CountedString&, const CountedString& codes, const CountedString&,
                          CountedString&) -> int {
    // Only gamma's tool throws; returning 3 for any other code adds no InstalledInfo.
    if (codes == "{G}") throw std::runtime_error("lookup failed");
    return 3;
  };
  // The exception comes back as kToolFailed instead of leaving Build, and beta, listed before
  // gamma, stays in the list.
  EXPECT_EQ(ToolList::Build(media, "", true, failing, list, hasTools), ToolList::kToolFailed);
  EXPECT_STREQ(list.CStr(), "<Product>\r\n<CodeName>beta</CodeName>\r\n<Version>3.0</Version></Product>");
}

// Processing instructions take the names of elements; only elements count,
// so none of them shows as a tool, a listed value or a product.
TEST_F(ToolListTest, NodesThatAreNotElementsAreNeverListed) {
  const char media[] =
      "<Media><Product><?CodeName beta?><CodeName>beta</CodeName><?Version 9?><Version>3.0</Version>"
      "<?Tool phantom?></Product><?Product p?></Media>";
  EXPECT_EQ(ToolList::Build(media, "beta", false, lookup.Get(), list, hasTools), 0);
  EXPECT_STREQ(list.CStr(), "<Product>\r\n<CodeName>beta</CodeName>\r\n<Version>3.0</Version></Product>");
  EXPECT_FALSE(hasTools);
  // No Tool element is counted, so the lookup is never called.
  EXPECT_EQ(lookup.asked, "");
}

TEST_F(ToolListTest, TextThatIsNotXmlFails) {
  // An unclosed document gives -1, and the list and hasTools are reset as for an unknown
  // selection.
  EXPECT_EQ(ToolList::Build("<Media><Product>", "alpha", false, lookup.Get(), list, hasTools), -1);
  EXPECT_STREQ(list.CStr(), "");
  EXPECT_FALSE(hasTools);
}

}  // namespace
