/*
 * Tests MediaCatalog's two lookups over the one media text kMedia. FindProduct fills a
 * MediaProduct from the product whose CodeName matches, and FindTool fills a MediaTool from a tool
 * searched in one named product or in every product. Each lookup answers kFound, kUnknown or
 * kNotReadable. Before each test, SetUp opens the global log on /dev/null, so whatever the catalog
 * logs has somewhere to go and nothing is kept.
 */
#include "engine/MediaCatalog.h"

#include <string>

#include <gtest/gtest.h>

#include "common/LogFile.h"

namespace {

// Each part of this text backs one check. alpha has two Version elements to show which one is
// read. Tools t1 to t5 vary the type attribute (its case and spaces) and the ToolType child to
// cover the tool-kind rule. beta carries the wait object name and the tool bt, which is found only
// through beta or through a search of all products.
const char kMedia[] =
    "<Media><MediaMessage>m</MediaMessage>"
    "<Product><CodeName>alpha</CodeName><DisplayName>Alpha</DisplayName><Installer>a\\setup /q</Installer>"
    "<InstallerProductCode>{A},{B}</InstallerProductCode><Version>1.0</Version><Version>1.1</Version>"
    "<Tool type=\"save\"><CodeName>t1</CodeName><Installer>tools\\one.zip</Installer></Tool>"
    "<Tool type=\"Save\"><CodeName>t2</CodeName><ToolType> Install </ToolType><Installer>t2 /i</Installer>"
    "<WaitObjectName>ev2</WaitObjectName><InstallerProductCode>{T2}</InstallerProductCode><Version>2</Version></Tool>"
    "<Tool><CodeName>t3</CodeName><ToolType> File </ToolType></Tool>"
    "<Tool type=\"  Save \"><CodeName>t4</CodeName></Tool>"
    "<Tool><CodeName>t5</CodeName></Tool>"
    "</Product>"
    "<Product><CodeName>beta</CodeName><WaitObjectName>evb</WaitObjectName>"
    "<Tool><CodeName>bt</CodeName></Tool></Product>"
    "</Media>";

class MediaCatalogTest : public ::testing::Test {
 protected:
  // Opened once per test, so every test writes to the same empty sink.
  void SetUp() override { globalLog.Open("/dev/null", 0, false); }
};

TEST_F(MediaCatalogTest, FindsAProductByItsCodeName) {
  MediaProduct product;
  ASSERT_EQ(MediaCatalog::FindProduct(kMedia, "alpha", product), MediaCatalog::kFound);
  EXPECT_STREQ(product.codeName.CStr(), "alpha");
  EXPECT_STREQ(product.displayName.CStr(), "Alpha");
  EXPECT_STREQ(product.installer.CStr(), "a\\setup /q");
  EXPECT_STREQ(product.productCodes.CStr(), "{A},{B}");
  EXPECT_STREQ(product.version.CStr(), "1.1");  // the last of two
  EXPECT_STREQ(product.waitObjectName.CStr(), "");

  ASSERT_EQ(MediaCatalog::FindProduct(kMedia, "beta", product), MediaCatalog::kFound);
  EXPECT_STREQ(product.waitObjectName.CStr(), "evb");
  // The same product object is filled again here, so alpha's installer not showing up means
  // FindProduct resets fields the found product lacks.
  EXPECT_STREQ(product.installer.CStr(), "");
}

TEST_F(MediaCatalogTest, UnknownOrDifferentlyCasedCodeNameIsNotFound) {
  MediaProduct product;
  EXPECT_EQ(MediaCatalog::FindProduct(kMedia, "gamma", product), MediaCatalog::kUnknown);
  // Code names match by exact case only: "Alpha" misses the product "alpha".
  EXPECT_EQ(MediaCatalog::FindProduct(kMedia, "Alpha", product), MediaCatalog::kUnknown);
  // Text that does not parse is kNotReadable, which is kept apart from a readable text that lacks
  // the name.
  EXPECT_EQ(MediaCatalog::FindProduct("<broken", "alpha", product), MediaCatalog::kNotReadable);
}

TEST_F(MediaCatalogTest, ToolKindComesFromToolTypeElseTheTypeAttribute) {
  struct Case {
    const char* codeName;
    bool toSave;
  } cases[] = {{"t1", true}, {"t2", false}, {"t3", true}, {"t4", true}, {"t5", false}};
  for (const Case& c : cases) {
    MediaTool tool;
    ASSERT_EQ(MediaCatalog::FindTool(kMedia, "alpha", false, c.codeName, tool), MediaCatalog::kFound) << c.codeName;
    EXPECT_EQ(tool.toSave, c.toSave) << c.codeName;
  }
}

TEST_F(MediaCatalogTest, ToolValuesComeFromTheConfiguration) {
  MediaTool tool;
  ASSERT_EQ(MediaCatalog::FindTool(kMedia, "alpha", false, "t2", tool), MediaCatalog::kFound);
  EXPECT_STREQ(tool.installer.CStr(), "t2 /i");
  EXPECT_STREQ(tool.waitObjectName.CStr(), "ev2");
  EXPECT_STREQ(tool.productCodes.CStr(), "{T2}");
  EXPECT_STREQ(tool.version.CStr(), "2");
}

TEST_F(MediaCatalogTest, ToolIsSearchedOnlyInTheSelectedProductUnlessAllAreListed) {
  MediaTool tool;
  EXPECT_EQ(MediaCatalog::FindTool(kMedia, "alpha", false, "bt", tool), MediaCatalog::kUnknown);
  EXPECT_EQ(MediaCatalog::FindTool(kMedia, "beta", false, "bt", tool), MediaCatalog::kFound);
  // With the all-products flag set, the product name is empty and bt is still found under beta.
  EXPECT_EQ(MediaCatalog::FindTool(kMedia, "", true, "bt", tool), MediaCatalog::kFound);
  EXPECT_EQ(MediaCatalog::FindTool(kMedia, "", true, "nothing", tool), MediaCatalog::kUnknown);
}

}  // namespace
