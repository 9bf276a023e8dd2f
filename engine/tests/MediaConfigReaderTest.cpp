/*
 * Tests MediaConfigReader::Read, which reads a media configuration file into four outputs: the raw
 * text, the product list, the media message and the finish-text path. It returns 1 on success or a
 * negative code on failure. The fixture sends the global log to a scratch file so that tests can
 * search what was logged. It fakes installed products with a map from product code to version and
 * hands Read a lookup that runs InstalledInfoTag::Build over that map. A parameterized suite
 * checks the InstalledInfo summary a product gets from its tools.
 */
#include "engine/MediaConfigReader.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "engine/InstalledInfoTag.h"
#include "engine/tests/MediaConfigFixture.h"
#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace mediafixture;

class MediaConfigReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratch.Path().string();
    path = scratch / "mediaconfig.xml";
    logPath = scratch / "engine.log";
    // Open answers 1 on success. Asserting in SetUp stops the test before Read could log into a
    // closed log.
    ASSERT_EQ(globalLog.Open(logPath.c_str(), 0, false), 1);
    // The product with tools is not installed itself; two of its three tools are.
    installed[kToolAInstalled] = "1.0";
    // The configuration expects QTOOLC at 2.0, so 1.5 makes the checker answer 1, not 0. QTOOLB
    // stays uninstalled, which makes QSTUDIO's summary "(partial)".
    installed[kToolCOlder] = "1.5";
    // The viewer's configuration says 2.1, so the list shows the installed 2.0 in QVIEW's
    // InstalledInfo.
    installed[kViewerCode] = "2.0";
  }
  void WriteConfig(const std::string& text) { testsupport::WriteFile(path, text); }

  // The engine's lookup: the installed-info rule over the fake installs.
  MediaConfigReader::InstalledInfoLookup Lookup() {
    // The product name (first argument) is ignored. Only the codes and the expected version reach
    // Build.
    return [this](const CountedString&, const CountedString& codes, const CountedString& version, CountedString& out) {
      return InstalledInfoTag::Build(
          [this](const CountedString& code, const CountedString& expected, CountedString& found) {
            // The checker answers 3 for a code not in the map. For a known code it answers 0 when
            // the installed version equals the expected one and 1 otherwise, and it sets found
            // only for a known code.
            auto hit = installed.find(code.CStr());
            if (hit == installed.end()) return 3;
            found = hit->second.c_str();
            return hit->second == expected.CStr() ? 0 : 1;
          },
          codes, version, out);
    };
  }

  int Read() {
    // The four outputs are passed by reference in this order, so tests can preset them and see
    // what Read overwrites or leaves alone.
    return MediaConfigReader::Read(path.c_str(), Lookup(),
                                   {mediaConfigText, productList, mediaMessage, finishMessagePath});
  }

  std::string Log() { return testsupport::ReadFile(logPath); }

  testsupport::ScratchFolder scratch;
  std::string dir, path, logPath;
  std::map<std::string, std::string> installed;
  CountedString mediaConfigText, productList, mediaMessage, finishMessagePath;
};

TEST_F(MediaConfigReaderTest, TwoProductsGiveTheExactProductList) {
  WriteConfig(kTwoProducts);
  EXPECT_EQ(Read(), 1);
  // The expected list shows the copying rules. Platform x86 becomes "x". The misspelt Descripton
  // and the Elsewhere product are dropped. The quotes in Installer come back escaped as &quot;.
  // QSTUDIO gets "9.1.032 (partial)" because QTOOLA and QTOOLC are installed and QTOOLB is not.
  EXPECT_STREQ(productList.CStr(), kTwoProductsList);
  EXPECT_STREQ(mediaConfigText.CStr(), kTwoProducts);
  EXPECT_STREQ(mediaMessage.CStr(), "Welcome to Quenmark");
  EXPECT_STREQ(finishMessagePath.CStr(), "finish.txt");
  const std::string log = Log();
  EXPECT_NE(log.find("DrovanquistCore::readMediaconfigFile()-T: CodeName"), std::string::npos);
  // The log line is the reader's note on a comment node among the products, which it skips.
  EXPECT_NE(log.find("it is == #comment so continue..."), std::string::npos) << "only Product siblings are read";
}

// The tools' summary of a product that is not installed itself.
struct SummaryCase {
  const char* name;
  std::vector<std::string> installedTools;
  const char* expectedInfo;  // "" for no InstalledInfo element
};

// Reuses the whole fixture, so each case below only changes the installed map before reading.
class ToolSummary : public MediaConfigReaderTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(ToolSummary, FollowsTheInstalledTools) {
  installed.clear();
  // Every listed code is installed at "1.0", whatever version the configuration expects for it.
  for (const std::string& code : GetParam().installedTools) installed[code] = "1.0";
  WriteConfig(kTwoProducts);
  ASSERT_EQ(Read(), 1);
  const std::string list = productList.CStr();
  // The part of the list before the first "</Product>" is QSTUDIO's entry without its closing tag,
  // so a summary must end it exactly.
  const std::string first = list.substr(0, list.find("</Product>"));
  const std::string expected = GetParam().expectedInfo;
  if (expected.empty()) {
    EXPECT_EQ(first.find("<InstalledInfo>"), std::string::npos) << first;
  } else {
    EXPECT_EQ(first.substr(first.size() - expected.size()), expected);
  }
  // The second product has no tools and is not installed now: no element at all.
  EXPECT_EQ(list.substr(list.find("</Product>")).find("<InstalledInfo>"), std::string::npos) << list;
}

// With no tool installed the summary is "(none)". With only QTOOLB it is "(partial)". With all
// three it is the product's version, even though QTOOLC at 1.0 misses its expected 2.0, so a tool
// counts once it is installed at any version. When the product's own second code is installed at
// 1.0, that version is shown instead of a tool summary.
INSTANTIATE_TEST_SUITE_P(
    MediaConfigReader, ToolSummary,
    ::testing::Values(
        SummaryCase{"NoToolInstalled", {}, "<InstalledInfo><Version>(none)</Version><SupportType></SupportType>"
                                            "<SupportStatus></SupportStatus></InstalledInfo>"},
        SummaryCase{"SomeToolsInstalled",
                    {"{AAAAAAAA-0000-0000-0000-000000000002}"},
                    "<InstalledInfo><Version>9.1.032 (partial)</Version><SupportType></SupportType>"
                    "<SupportStatus></SupportStatus></InstalledInfo>"},
        SummaryCase{"AllToolsInstalled",
                    {"{AAAAAAAA-0000-0000-0000-000000000001}", "{AAAAAAAA-0000-0000-0000-000000000002}",
                     "{AAAAAAAA-0000-0000-0000-000000000003}"},
                    "<InstalledInfo><Version>9.1.032</Version><SupportType></SupportType>"
                    "<SupportStatus></SupportStatus></InstalledInfo>"},
        SummaryCase{"ProductInstalledShowsItsOwnVersion",
                    {"{22222222-2222-2222-2222-222222222222}"},
                    "<InstalledInfo><Version>1.0</Version><SupportType></SupportType>"
                    "<SupportStatus></SupportStatus></InstalledInfo>"}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

// The file is never written here. Read returns -11 and leaves every output as it was, so "kept"
// survives.
TEST_F(MediaConfigReaderTest, MissingFileLeavesEverythingAsItWas) {
  productList = "kept";
  EXPECT_EQ(Read(), -11);
  EXPECT_STREQ(productList.CStr(), "kept");
  EXPECT_STREQ(mediaConfigText.CStr(), "");
  EXPECT_NE(Log().find("DrovanquistCore::readMediaconfigFile: Failed to open mediaconfig file : " + path),
            std::string::npos);
}

// The unclosed Product makes the parse fail with -12. The raw text is still stored, while the
// product list, preset "stale", is emptied and no message is set.
TEST_F(MediaConfigReaderTest, MalformedFileKeepsTheTextOnly) {
  const char* text = "<MediaConfiguration><MediaMessage>m</MediaMessage><Product></MediaConfiguration>";
  WriteConfig(text);
  productList = "stale";
  EXPECT_EQ(Read(), -12);
  EXPECT_STREQ(mediaConfigText.CStr(), text);
  EXPECT_STREQ(productList.CStr(), "");
  EXPECT_STREQ(mediaMessage.CStr(), "");
  const std::string log = Log();
  EXPECT_NE(log.find("Exception while reading mediaconfig file and converting to DOM object: " + path),
            std::string::npos);
  EXPECT_NE(log.find("line 1"), std::string::npos) << "the parser's reason is logged";
}

TEST_F(MediaConfigReaderTest, MediaMessageMustHoldText) {
  // The four variants: no MediaMessage, an empty one, one holding an element, and one with a
  // comment before its text. All four are refused.
  const char* variants[] = {
      "<M><CustomFinishDialogText>f</CustomFinishDialogText><Product><CodeName>P</CodeName></Product></M>",
      "<M><CustomFinishDialogText>f</CustomFinishDialogText><MediaMessage/><Product/></M>",
      "<M><CustomFinishDialogText>f</CustomFinishDialogText><MediaMessage><b>m</b></MediaMessage><Product/></M>",
      "<M><CustomFinishDialogText>f</CustomFinishDialogText><MediaMessage><!--c-->m</MediaMessage><Product/></M>",
  };
  for (const char* text : variants) {
    WriteConfig(text);
    // Reset before each read, so the check below shows CustomFinishDialogText is taken before the
    // MediaMessage check fails.
    finishMessagePath = CountedString();
    EXPECT_EQ(Read(), -12) << text;
    EXPECT_STREQ(productList.CStr(), "") << text;
    EXPECT_STREQ(finishMessagePath.CStr(), "f") << "read before the failure";
  }
  EXPECT_NE(Log().find("No MediaMessage element holding text in " + path), std::string::npos);
}

TEST_F(MediaConfigReaderTest, OptionalPartsMayBeMissing) {
  // No products, an empty finish text: read, nothing listed, no finish text.
  WriteConfig("<M><MediaMessage>m</MediaMessage><CustomFinishDialogText></CustomFinishDialogText></M>");
  EXPECT_EQ(Read(), 1);
  EXPECT_STREQ(productList.CStr(), "");
  EXPECT_STREQ(finishMessagePath.CStr(), "");
  EXPECT_STREQ(mediaMessage.CStr(), "m");
}

TEST_F(MediaConfigReaderTest, ProductWithoutNeededChildrenIsListedAndReported) {
  // Neither CodeName nor Installer is required: the product is still listed, each missing child is
  // logged under "(unnamed)", and Platform "abc" is cut to "a".
  WriteConfig("<M><MediaMessage>m</MediaMessage><Product><Version>1</Version><Platform>abc</Platform></Product></M>");
  EXPECT_EQ(Read(), 1);
  EXPECT_STREQ(productList.CStr(), "<Product>\n<Version>1</Version>\n<Platform>a</Platform></Product>");
  const std::string log = Log();
  EXPECT_NE(log.find("Product (unnamed) has no CodeName"), std::string::npos);
  EXPECT_NE(log.find("Product (unnamed) has no Installer"), std::string::npos);
}

TEST_F(MediaConfigReaderTest, TextEndsAtTheFirstZeroByte) {
  // The length argument keeps the zero byte and the bytes after it in the written file. The stored
  // text stops at that zero byte.
  WriteConfig(std::string("<M><MediaMessage>m</MediaMessage></M>\0trailing bytes", 51));
  EXPECT_EQ(Read(), 1);
  EXPECT_STREQ(mediaConfigText.CStr(), "<M><MediaMessage>m</MediaMessage></M>");
}

TEST_F(MediaConfigReaderTest, InstructionNamedProductIsNoProduct) {
  // "<?Product x?>" is a processing instruction, so it is not listed as a second product.
  WriteConfig("<M><MediaMessage>m</MediaMessage><Product><Version>1</Version></Product><?Product x?></M>");
  EXPECT_EQ(Read(), 1);
  EXPECT_STREQ(productList.CStr(), "<Product>\n<Version>1</Version></Product>");
}

// Processing instructions take the names of elements; inside a product or a
// tool they are neither copied, nor tools, nor values of a tool.
TEST_F(MediaConfigReaderTest, InstructionsInsideAProductAreNoChildren) {
  installed.clear();
  // The one tool's code is installed at exactly its expected 1.0.
  installed["{T1}"] = "1.0";
  WriteConfig("<M><MediaMessage>m</MediaMessage><Product><CodeName>P</CodeName><?CodeName x?><Version>1</Version>"
              "<?Platform y?><Tool><InstallerProductCode>{T1}</InstallerProductCode><?InstallerProductCode z?>"
              "<Version>1.0</Version><?Version 2?></Tool><?Tool t?></Product></M>");
  EXPECT_EQ(Read(), 1);
  // The one tool is installed, so the product's summary is its own version.
  EXPECT_STREQ(productList.CStr(),
               "<Product>\n<CodeName>P</CodeName>\n<Version>1</Version><InstalledInfo><Version>1</Version>"
               "<SupportType></SupportType><SupportStatus></SupportStatus></InstalledInfo></Product>");
}

// Platform is copied as its first character: a whole character, however many
// bytes its UTF-8 form takes, so that the product list stays readable text.
TEST_F(MediaConfigReaderTest, PlatformKeepsItsFirstWholeCharacter) {
  const struct {
    const char* platform;
    const char* copied;
  } cases[] = {
      {"abc", "a"},
      {"", ""},
      {"\xC3\xA9" "86", "\xC3\xA9"},                   // two bytes
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},                // three bytes, the whole value
      {"\xF0\x9D\x91\xA5y", "\xF0\x9D\x91\xA5"},     // four bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    WriteConfig(std::string("<M><MediaMessage>m</MediaMessage><Product><Platform>") + c.platform +
                "</Platform></Product></M>");
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(std::string(productList.CStr()),
              std::string("<Product>\n<Platform>") + c.copied + "</Platform></Product>");
    // Parsing the list again shows a cut multi-byte character never leaves invalid text behind.
    DomHelper dom;
    EXPECT_NO_THROW(dom.ParseText(productList.CStr()));
  }
}

TEST_F(MediaConfigReaderTest, MediaMessageAsCdataIsText) {
  WriteConfig("<M><MediaMessage><![CDATA[a <b> c]]></MediaMessage></M>");
  EXPECT_EQ(Read(), 1);
  // CDATA content counts as the message's text and keeps its angle brackets unescaped.
  EXPECT_STREQ(mediaMessage.CStr(), "a <b> c");
}

TEST_F(MediaConfigReaderTest, EntityDeclarationsAreRefused) {
  // A real file is referenced by an external entity, so the check below can show its content
  // reaches no output.
  const std::string secret = platform::JoinPath(dir, "secret.txt");
  testsupport::WriteFile(secret, "TOP-SECRET");
  WriteConfig("<!DOCTYPE M [<!ENTITY s SYSTEM \"file://" + secret +
              "\">]><M><MediaMessage>m&s;</MediaMessage><Product><CodeName>&s;</CodeName></Product></M>");
  // The document type's internal subset is refused as a whole, which fails the read with -12.
  EXPECT_EQ(Read(), -12);
  EXPECT_NE(Log().find("internal subset refused"), std::string::npos);
  EXPECT_EQ(std::string(productList.CStr()).find("TOP-SECRET"), std::string::npos);
  EXPECT_EQ(std::string(mediaMessage.CStr()).find("TOP-SECRET"), std::string::npos);
}

TEST_F(MediaConfigReaderTest, FailingToolCheckStopsAtThatProduct) {
  WriteConfig(kTwoProducts);
  // The lookup throws for the tool QTOOLB and otherwise answers "not installed" (3).
  auto lookup = [](const CountedString& name, const CountedString&, const CountedString&, CountedString&) -> int {
    if (name == "QTOOLB") throw std::runtime_error("lookup failed");
    return 3;
  };
  // A throw during a tool's check becomes -220 and stops the read with an empty product list.
  EXPECT_EQ(MediaConfigReader::Read(path.c_str(), lookup, {mediaConfigText, productList, mediaMessage, finishMessagePath}),
            -220);
  EXPECT_STREQ(productList.CStr(), "");
  EXPECT_NE(Log().find("Exception while processing tag Tool:-220"), std::string::npos);
}

TEST_F(MediaConfigReaderTest, FailingProductCheckIsAReadingError) {
  WriteConfig(kTwoProducts);
  auto lookup = [](const CountedString& name, const CountedString&, const CountedString&, CountedString&) -> int {
    // A throw during a product's own check becomes the general reading error -12.
    if (name == "QVIEW") throw std::runtime_error("lookup failed");
    return 3;
  };
  EXPECT_EQ(MediaConfigReader::Read(path.c_str(), lookup, {mediaConfigText, productList, mediaMessage, finishMessagePath}),
            -12);
  // The product before the failing one stays listed.
  EXPECT_EQ(std::string(productList.CStr()).find("<CodeName>QSTUDIO</CodeName>"), 10u);
  EXPECT_EQ(std::string(productList.CStr()).find("QVIEW"), std::string::npos);
}

}  // namespace
