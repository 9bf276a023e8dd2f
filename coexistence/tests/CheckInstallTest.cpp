// The install check on packages with rule streams: blocked with the key error
// message and the blocking names, or allowed with the remove list, the remove
// dialog's properties and the properties and directories from key paths.
#include <fstream>
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"
#include "coexistence/InstallCheck.h"
#include "coexistence/RemoveDialogActions.h"

namespace coexistence_test {
namespace {

// A product code of the fixtures' numbered products.
std::string Code(int n) { return NumberedCode(1, n); }

class CheckInstallTest : public CoexistenceTest {
 protected:
  // Runs the check on a package with one rule file and these properties.
  UINT Check(const std::string& rules, const Properties& properties = {}) {
    OpenPackage({{"Rules.CoExistence", rules}}, properties);
    return coexistence::CheckInstall(session_);
  }

  // The rule attribute id="..." of a product code.
  static std::string Id(const std::string& code) { return " id=\"" + code + "\""; }
};

TEST_F(CheckInstallTest, APackageWithoutRulesPassesAndWritesNothing) {
  OpenPackage({{"Library", "x"}}, {{"COEXUPGRADE", "{kept}"}});
  EXPECT_EQ(coexistence::CheckInstall(session_), 0u);
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckInstall: No items matched...",
                                           "CheckInstall: No configuration files extracted"}));
  EXPECT_EQ(Property("COEXUPGRADE"), "{kept}");
  EXPECT_EQ(Property("COEXISTENCEUPP"), "");
  EXPECT_EQ(Property("COEXISTENCESHOWTEXT"), "");
  EXPECT_EQ(Property("COEXIncompatibleNames"), "");
}

TEST_F(CheckInstallTest, IncompatibleProductsBlockWithTheirNamesAndTheKeyMessage) {
  Install(kProductA, "Product A", "5.0");
  Install(kProductB, "Product B", "1.0");
  const std::string rules = "<and message=\"Remove [COEXIncompatibleNames] first.\">"
                            "<product relation=\"incompatible\"" + Id(kProductA) + "/>"
                            "<or><product relation=\"incompatible\"" + Id(kProductB) + "/>"
                            "<product relation=\"incompatible\"" + Id(kProductA) + "/></or>"
                            "<product relation=\"incompatible\"" + Id(LowerCaseCode(kProductA)) + "/>"
                            "<product relation=\"depend\"" + Id(kProductB) + "/></and>";
  // A product whose rules write its code in two letter cases is named once.
  EXPECT_EQ(Check(rules), 1603u);
  EXPECT_EQ(Property("COEXIncompatibleNames"), "Product A, Product B");
  const std::vector<std::string> lines = LogLines();
  EXPECT_TRUE(HasLinesInOrder(lines, {"CheckInstall: Result of tree: false", "CheckInstall: Creating incompatible product list",
                                      "CheckInstall: FindKeyErrorNode: Detecting key error node",
                                      "CheckInstall: Error message: Remove Product A, Product B first."}));
  EXPECT_NE(Log().find("Remove Product A, Product B first."), std::string::npos);
  // The success path's properties stay unwritten.
  EXPECT_EQ(Property("COEXISTENCEUPP"), "");
}

// An empty remove reads as none: the product blocks, so it is named.
TEST_F(CheckInstallTest, AProductWithAnEmptyRemoveBlocksAndIsNamed) {
  Install(kProductA, "Product A", "5.0");
  Install(kProductB, "Product B", "1.0");
  EXPECT_EQ(Check("<and><product relation=\"incompatible\" remove=\"\"" + Id(kProductA) + "/>"
                  "<product relation=\"incompatible\"" + Id(kProductB) + "/></and>"),
            1603u);
  EXPECT_EQ(Property("COEXIncompatibleNames"), "Product A, Product B");
}

TEST_F(CheckInstallTest, AFailedDependencyGivesTheDefaultMessageAndNoNames) {
  EXPECT_EQ(Check("<product relation=\"depend\"" + Id(kProductC) + "/>", {{"COEXIncompatibleNames", "stale"}}), 1603u);
  EXPECT_EQ(Property("COEXIncompatibleNames"), "");
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckInstall: Error message: Quenmark Suite can't be installed."}));
}

TEST_F(CheckInstallTest, ADamagedInstalledStateRefusesTheInstallInsteadOfPassing) {
  Install(kProductA, "Product A", "5.0");
  AddClient(kComponent, kProductA, "/opt/a/bin/a");
  const std::string store = installer::InstalledStore().StateFilePath();
  const std::string intact = installer_test::ReadFile(store);
  // A line the store cannot read: no product can be looked up any more.
  const std::string damaged = intact + "property\t{00000000-0000-0000-0000-000000000009}\tX\ty\n";
  // The last rules name a code that is no product code first: its empty
  // answer says nothing about the store, which must still be found damaged.
  for (const std::string& rule :
       {"<product relation=\"incompatible\"" + Id(kProductA) + "/>",
        "<component relation=\"incompatible\"" + Id(kComponent) + "/>",
        "<and><product relation=\"incompatible\" id=\"no code\"/><product relation=\"incompatible\"" +
            Id(kProductA) + "/></and>",
        "<and><component relation=\"incompatible\" id=\"no code\"/><component relation=\"incompatible\"" +
            Id(kComponent) + "/></and>"}) {
    std::ofstream(store, std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(Check(rule), 1603u) << rule;
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(HasLinesInOrder(
        lines, {"CheckInstall: The installed products cannot be read: the rules cannot be checked",
                "CheckInstall: Error message: Quenmark Suite can't be installed."}))
        << rule;
    EXPECT_EQ(Log().find("Result of tree"), std::string::npos) << rule;
    EXPECT_EQ(Property("COEXISTENCEUPP"), "") << rule;
    std::ofstream(store, std::ios::binary | std::ios::trunc) << intact;
    Reset();
  }
}

TEST_F(CheckInstallTest, ARuleAboutThePackagesOwnProductDecidesNothing) {
  EXPECT_EQ(Check("<and><product relation=\"depend\"" + Id(kPackageCode) + "/></and>"), 0u);
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckInstall: Result XML (upgrade & extracted):",
                                           "<and message=\"[ProductName] can't be installed.\"><and/></and>",
                                           "CheckInstall: Result of tree: true"}));
}

struct UpgradeCase {
  const char* label;
  const char* installedVersion;  // "" for not installed
  const char* extra;             // further attributes of the upgrade rule
  UINT result;
  const char* upgradeList;
};

TEST_F(CheckInstallTest, UpgradeRulesSplitAtThePackagesVersion) {
  const std::vector<UpgradeCase> cases = {
      {"older, removed silently", "5.0", " remove=\"silent\"", 0, "A"},
      {"equal blocks", "6.0", " remove=\"silent\"", 1603, ""},
      {"newer blocks", "7.1", " remove=\"silent\"", 1603, ""},
      {"older without remove blocks", "5.0", "", 1603, ""},
      {"absent passes", "", "", 0, ""},
      {"the rule's own bounds are not carried over", "5.0", " remove=\"silent\" minver=\"5.5\" maxver=\"5.9\"", 0, "A"},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    if (*c.installedVersion) Install(kProductA, "Product A", c.installedVersion);
    const std::string rules = "<and><product relation=\"upgrade\" message=\"Upgrade A first\"" + Id(kProductA) +
                              c.extra + "/></and>";
    EXPECT_EQ(Check(rules), c.result);
    EXPECT_EQ(Property("COEXUPGRADE"), std::string(c.upgradeList) == "A" ? kProductA : "");
    if (c.result != 0) {
      EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckInstall: Error message: Upgrade A first"}));
    }
  }
}

TEST_F(CheckInstallTest, AnUpgradeRuleBecomesTwoIncompatibleRules) {
  Check("<and><component relation=\"upgrade\" id=\"K\" optional=\"true\" remove=\"ask\" message=\"m\" label=\"l\" "
        "depends=\"d\" name=\"n\" keypath=\"/k\" minver=\"1\"><product/></component></and>");
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {
      "CheckInstall: Result XML (upgrade & extracted):",
      "<and message=\"[ProductName] can't be installed.\"><and><and message=\"m\">"
      "<component relation=\"incompatible\" optional=\"true\" message=\"m\" id=\"K\" minver=\"[ProductVersion]\"/>"
      "<component relation=\"incompatible\" optional=\"true\" remove=\"ask\" message=\"m\" id=\"K\" label=\"l\" "
      "depends=\"d\" maxver=\"[ProductVersion]\"/></and></and></and>"}));
}

TEST_F(CheckInstallTest, OnlyASilentRunSaysSo) {
  const std::vector<std::pair<Properties, bool>> cases = {
      {{{"UILevel", "2"}}, true},
      {{{"UILevel", "3"}}, true},
      {{{"UILevel", "5"}}, false},
      {{{"UILevel", "2"}, {"COEXForceDialog", "1"}}, false},
  };
  for (const auto& c : cases) {
    Reset();
    OpenPackage({{"Rules.CoExistence", "<and/>"}});
    for (const auto& property : c.first) SetProperty(property.first, property.second);
    EXPECT_EQ(coexistence::CheckInstall(session_), 0u);
    EXPECT_EQ(Log().find("Launching in silent mode") != std::string::npos, c.second) << c.first.size();
    EXPECT_EQ(Property("COEXISTENCESHOWTEXT"), "0");
  }
}

// Rules naming n products to remove after asking (not installed, named in the rule).
std::string AskRules(int required, int optional) {
  std::string rules = "<and>";
  for (int i = 0; i < required + optional; ++i) {
    rules += "<product relation=\"incompatible\" remove=\"ask\" id=\"" + Code(i) + "\" name=\"P" + std::to_string(i) +
             "\"" + (i < required ? "" : " optional=\"true\" label=\"L" + std::to_string(i) + "\" depends=\"D\"") + "/>";
  }
  return rules + "</and>";
}

TEST_F(CheckInstallTest, TheRemoveListPutsRequiredRowsFirstAndPagesBySeven) {
  // Optional rows are written before required ones in the file; required come first in the list.
  std::string rules = "<and>"
                      "<product relation=\"incompatible\" remove=\"ask\" optional=\"true\" id=\"" + Code(1) +
                      "\" name=\"Optional\" label=\"LO\" depends=\"DO\"/>"
                      "<product relation=\"incompatible\" remove=\"ask\" id=\"" + Code(5) + "\" name=\"\"/>"
                      "<product relation=\"incompatible\" remove=\"ask\" optional=\"false\" id=\"" + Code(2) +
                      "\" name=\"Required\"/>"
                      "<product relation=\"incompatible\" remove=\"ask\" optional=\"maybe\" id=\"" + Code(3) +
                      "\" name=\"Neither\"/>"
                      "<product relation=\"incompatible\" remove=\"ask\" id=\"" + Code(4) + "\"/>"
                      "</and>";
  // No product to remove silently: the package's own "COEXUPGRADE" stays.
  EXPECT_EQ(Check(rules, {{"COEXUPGRADE", "{kept}"}}), 0u);
  EXPECT_EQ(Property("COEXUPGRADE"), "{kept}");
  EXPECT_EQ(Property("COEXRemoveName0"), "Required");
  EXPECT_EQ(Property("COEXRemoveID0"), Code(2));
  EXPECT_EQ(Property("COEXRemoveSelected0"), "1");
  EXPECT_EQ(Property("COEXRemoveRequired0"), "1");
  EXPECT_EQ(Property("COEXRemoveLabel0"), "");
  EXPECT_EQ(Property("COEXRemoveName1"), "Optional");
  EXPECT_EQ(Property("COEXRemoveSelected1"), "");
  EXPECT_EQ(Property("COEXRemoveRequired1"), "");
  EXPECT_EQ(Property("COEXRemoveLabel1"), "LO");
  EXPECT_EQ(Property("COEXRemoveDepends1"), "DO");
  EXPECT_EQ(Property("COEXRemoveName2"), "");  // no name, an empty one, or an optional value that is neither: no row
  EXPECT_EQ(Property("COEXRemoveDialog"), "1");
  EXPECT_EQ(Property("COEXISTENCESHOWTEXT"), "3");
  EXPECT_EQ(Property("COEXISTENCEUPP"), "0");
  EXPECT_EQ(Property("COEXISTENCELST"), "0");
  EXPECT_EQ(Property("CoExProductName0"), "Required");
  EXPECT_EQ(Property("CoExProductRequired0"), "1");
  EXPECT_EQ(Property("__VALUE__0"), "1");
  EXPECT_EQ(Property("CoExProductName1"), "Optional");
  EXPECT_EQ(Property("__VALUE__1"), "");
  EXPECT_EQ(Property("CoExProductName2"), "");
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {
      "CheckInstall: Removing all 'false' nodes", "CheckInstall: Final XML tree:",
      "CheckInstall: Filling COEXUPGRADE property by id's of product to silent uninstall",
      "CheckInstall: No products to silent remove", "CheckInstall: Filling properties for 'Remove' dialog",
      "CheckInstall: Filling required products", "CheckInstall: Filling optional products",
      "CheckInstall: Filling dialog properties", "CheckInstall: Filling properties & directories"}));
}

struct PagingCase {
  int required;
  int optional;
  const char* showText;
  const char* last;
};

// An empty optional reads as none: the product is offered in a required row,
// not let stay beside the package unasked.
TEST_F(CheckInstallTest, AnEmptyOptionalGivesARequiredRow) {
  EXPECT_EQ(Check("<and><product relation=\"incompatible\" remove=\"ask\" optional=\"\" name=\"Empty\"" +
                  Id(Code(1)) + "/></and>"),
            0u);
  EXPECT_EQ(Property("COEXRemoveName0"), "Empty");
  EXPECT_EQ(Property("COEXRemoveID0"), Code(1));
  EXPECT_EQ(Property("COEXRemoveSelected0"), "1");
  EXPECT_EQ(Property("COEXRemoveRequired0"), "1");
  EXPECT_EQ(Property("COEXISTENCESHOWTEXT"), "1");
}

TEST_F(CheckInstallTest, TheDialogPropertiesFollowTheRowCount) {
  const std::vector<PagingCase> cases = {
      {0, 0, "0", "0"}, {7, 0, "1", "0"}, {0, 8, "2", "1"}, {4, 5, "3", "2"}, {12, 8, "3", "13"},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.required) + " required, " + std::to_string(c.optional) + " optional");
    Reset();
    EXPECT_EQ(Check(AskRules(c.required, c.optional)), 0u);
    EXPECT_EQ(Property("COEXISTENCESHOWTEXT"), c.showText);
    EXPECT_EQ(Property("COEXISTENCELST"), c.last);
    EXPECT_EQ(Property("COEXRemoveDialog"), c.required + c.optional > 0 ? "1" : "");
    const int rows = c.required + c.optional;
    EXPECT_EQ(Property("COEXRemoveName" + std::to_string(rows)), "");
    if (rows > 0) {
      EXPECT_EQ(Property("COEXRemoveName" + std::to_string(rows - 1)), "P" + std::to_string(rows - 1));
    }
    for (int r = 0; r < 7; ++r) {
      EXPECT_EQ(Property("CoExProductName" + std::to_string(r)), r < rows ? "P" + std::to_string(r) : "");
      EXPECT_EQ(Property("__VALUE__" + std::to_string(r)), r < c.required ? "1" : "");
    }
  }
}

TEST_F(CheckInstallTest, EachProductIsListedOnceAndTheSilentListComesFirst) {
  Install(kProductB, "Product B", "2.0");
  const std::string rules =
      "<and>"
      "<product relation=\"incompatible\" remove=\"ask\"" + Id(kProductA) + " name=\"A\"/>"
      "<product relation=\"incompatible\" remove=\"silent\"" + Id(kProductA) + "/>"
      "<product relation=\"incompatible\" remove=\"silent\"" + Id(kProductC) + "/>"
      "<product relation=\"incompatible\" remove=\"ask\" optional=\"true\"" + Id(kProductD) + " name=\"D\"/>"
      "<product relation=\"incompatible\" remove=\"ask\"" + Id(kProductD) + " name=\"D\"/>"
      "<product relation=\"incompatible\" remove=\"ask\"" + Id(kProductB) + " maxver=\"1.9\"/>"
      "</and>";
  EXPECT_EQ(Check(rules), 0u);
  EXPECT_EQ(Property("COEXUPGRADE"), kProductA + ";" + kProductC);
  EXPECT_EQ(Property("COEXRemoveID0"), kProductD);
  EXPECT_EQ(Property("COEXRemoveRequired0"), "1");
  EXPECT_EQ(Property("COEXRemoveName1"), "");  // B is installed outside the rule's range: no row
  EXPECT_EQ(Property("COEXISTENCESHOWTEXT"), "1");
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckInstall: Products to remove:" + kProductA + ";" + kProductC}));
}

// Only the branches that hold act: a group that failed inside a holding "or"
// removes none of its products and fills none of its properties, though its
// own removal rule held.
TEST_F(CheckInstallTest, AFailedBranchOfAHoldingTreeRemovesAndFillsNothing) {
  Install(kProductA, "Product A", "5.0", "/opt/a/");
  Install(kProductB, "Product B", "2.0", "/opt/b/");
  const std::string rules =
      "<or>"
      "<and><product relation=\"incompatible\" remove=\"silent\"" + Id(kProductA) + " property=\"APATH\"/>"
      "<product relation=\"incompatible\" remove=\"ask\"" + Id(kProductA) + " name=\"A\"/>"
      "<product relation=\"depend\"" + Id(kProductC) + "/></and>"
      "<product relation=\"depend\"" + Id(kProductB) + " property=\"BPATH\"/>"
      "</or>";
  EXPECT_EQ(Check(rules), 0u);
  EXPECT_EQ(Property("COEXUPGRADE"), "");
  EXPECT_EQ(Property("COEXRemoveName0"), "");
  EXPECT_EQ(Property("APATH"), "");
  EXPECT_EQ(Property("BPATH"), "/opt/b/");
}

// Rules that write one product's code in two letter cases name one installed
// product: it is listed once, so a dialog row never offers to keep a product
// that the silent list removes anyway.
TEST_F(CheckInstallTest, ACodeInOtherLetterCaseIsListedOnce) {
  struct Case {
    const char* what;
    std::string rules;
    std::string silent;   // "COEXUPGRADE"
    std::string firstRow;  // the code of row 0, "" for no row
  };
  const std::vector<Case> cases = {
      {"silent in lower case, optional ask in upper case",
       "<product relation=\"incompatible\" remove=\"silent\"" + Id(LowerCaseCode(kProductA)) + "/>"
       "<product relation=\"incompatible\" remove=\"ask\" optional=\"true\"" + Id(kProductA) + " name=\"A\"/>",
       LowerCaseCode(kProductA), ""},
      {"silent twice, in both cases",
       "<product relation=\"incompatible\" remove=\"silent\"" + Id(kProductA) + "/>"
       "<product relation=\"incompatible\" remove=\"silent\"" + Id(LowerCaseCode(kProductA)) + "/>",
       kProductA, ""},
      {"asked twice, in both cases",
       "<product relation=\"incompatible\" remove=\"ask\"" + Id(LowerCaseCode(kProductD)) + " name=\"D\"/>"
       "<product relation=\"incompatible\" remove=\"ask\" optional=\"true\"" + Id(kProductD) + " name=\"D\"/>",
       "", LowerCaseCode(kProductD)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check("<and>" + c.rules + "</and>"), 0u);
    EXPECT_EQ(Property("COEXUPGRADE"), c.silent);
    EXPECT_EQ(Property("COEXRemoveID0"), c.firstRow);
    EXPECT_EQ(Property("COEXRemoveName1"), "");
    Reset();
  }
}

TEST_F(CheckInstallTest, RowsOfAnEarlierCheckBeyondTheNewCountAreCleared) {
  const char* const stems[] = {"COEXRemoveName",     "COEXRemoveID",    "COEXRemoveSelected",
                               "COEXRemoveRequired", "COEXRemoveLabel", "COEXRemoveDepends"};
  Properties earlier;
  for (int row = 1; row < 4; ++row) {
    for (const char* stem : stems) earlier.emplace_back(stem + std::to_string(row), "old");
  }
  EXPECT_EQ(Check(AskRules(1, 0), earlier), 0u);
  EXPECT_EQ(Property("COEXRemoveName0"), "P0");
  for (int row = 1; row < 4; ++row) {
    for (const char* stem : stems) {
      EXPECT_EQ(Property(stem + std::to_string(row)), "") << stem << row;
    }
  }
  EXPECT_EQ(Property("CoExProductName1"), "");
}

// A required row has no label and no depends text: what an earlier check left
// at the same row must not make it propagate selections in the dialog.
TEST_F(CheckInstallTest, ARequiredRowDropsTheLabelAndDependsOfAnEarlierCheck) {
  EXPECT_EQ(Check(AskRules(1, 0), {{"COEXRemoveLabel0", "old"}, {"COEXRemoveDepends0", "old"}}), 0u);
  EXPECT_EQ(Property("COEXRemoveName0"), "P0");
  EXPECT_EQ(Property("COEXRemoveRequired0"), "1");
  EXPECT_EQ(Property("COEXRemoveLabel0"), "");
  EXPECT_EQ(Property("COEXRemoveDepends0"), "");
}

// The remove dialog of an earlier check in the same session put a product
// into "COEXUPGRADE"; when the products changed and the check runs again, a
// product the rules no longer offer comes off the list, while the package's own
// codes and a product still offered stay.
TEST_F(CheckInstallTest, AChoiceOfAnEarlierDialogGoesWithItsRow) {
  struct Case {
    const char* what;
    const char* versionOfB;  // "" when B is no longer installed
    bool offeredAgain;
  };
  const Case cases[] = {
      {"B upgraded past the rule's range", "3.0", false},
      {"B removed", "", false},
      {"B still in range", "1.5", true},
  };
  const std::string rules = "<and><product relation=\"incompatible\" remove=\"ask\"" + Id(kProductB) +
                            " maxver=\"2.0\"/></and>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Install(kProductB, "Product B", "1.0");
    EXPECT_EQ(Check(rules, {{"COEXUPGRADE", "{kept}"}}), 0u);
    ASSERT_EQ(Property("COEXRemoveID0"), kProductB);
    EXPECT_EQ(coexistence::FillUninstallProperty(session_), 0u);  // the user keeps B ticked
    ASSERT_EQ(Property("COEXUPGRADE"), "{kept};" + kProductB);

    if (std::string(c.versionOfB).empty()) {
      installer::InstalledStore().RemoveProduct(kProductB);
    } else {
      Install(kProductB, "Product B", c.versionOfB);
    }
    EXPECT_EQ(coexistence::CheckInstall(session_), 0u);
    EXPECT_EQ(Property("COEXRemoveID0"), c.offeredAgain ? kProductB : "");
    EXPECT_EQ(Property("COEXUPGRADE"), c.offeredAgain ? "{kept};" + kProductB : "{kept}");
    EXPECT_EQ(Log().find("CheckInstall: No longer offered for removal:" + kProductB + "\n") != std::string::npos,
              !c.offeredAgain)
        << Log();
  }
}

// The package's own list names B in other letter case than the row that
// showed it: the row decided on B all the same, so B goes when the rules no
// longer offer it.
TEST_F(CheckInstallTest, APackageCodeInOtherCaseGoesWithTheRowThatShowedIt) {
  const std::string rules = "<and><product relation=\"incompatible\" remove=\"ask\"" + Id(kProductB) +
                            " maxver=\"2.0\"/></and>";
  Install(kProductB, "Product B", "1.0");
  EXPECT_EQ(Check(rules, {{"COEXUPGRADE", LowerCaseCode(kProductB) + ";{kept}"}}), 0u);
  ASSERT_EQ(Property("COEXRemoveID0"), kProductB);
  Install(kProductB, "Product B", "3.0");
  EXPECT_EQ(coexistence::CheckInstall(session_), 0u);
  EXPECT_EQ(Property("COEXUPGRADE"), "{kept}");
}

TEST_F(CheckInstallTest, KeyPathsFillPropertiesAndDirectories) {
  Install(kProductA, "Product A", "5.0", "/opt/a/");
  AddClient(kComponent, kProductA, "/opt/a/lib/shared.so");
  installer_test::PackageBuilder builder(Folder());
  builder.AddDirectories(
      {{"TARGETDIR", "", "SourceDir"}, {"APPDIR", "TARGETDIR", "App"}, {"LIBDIR", "TARGETDIR", "Lib"}});
  builder.AddProperties({{"ProductCode", kPackageCode}, {"ProductVersion", "6.0"}, {"ProductName", "Suite"}});
  builder.AddBinary("Rules.CoExistence",
                    "<and><product relation=\"depend\"" + Id(kProductA) +
                        " property=\"APATH,,OTHER PATH\" directory=\"NODIR,APPDIR\"/>"
                        "<component relation=\"depend\"" + Id(kComponent) + " directory=\"LIBDIR\" property=\"LIBPATH\"/>"
                        "<product relation=\"depend\" optional=\"true\" property=\"NOKEY\"" + Id(kProductC) + "/>"
                        "</and>");
  const std::string package = builder.Build("keypaths.msi");
  ASSERT_EQ(MsiOpenPackageA(package.c_str(), &session_), 0u);
  EXPECT_EQ(coexistence::CheckInstall(session_), 0u);
  EXPECT_EQ(Property("APATH"), "/opt/a/");
  EXPECT_EQ(Property("OTHER PATH"), "/opt/a/");
  EXPECT_EQ(Property("APPDIR"), "/opt/a/");
  EXPECT_EQ(Property("LIBPATH"), "/opt/a/lib/shared.so");
  EXPECT_EQ(Property("NOKEY"), "");
  const std::string log = Log();
  EXPECT_NE(log.find("Can't set target path NODIR to value /opt/a/"), std::string::npos) << log;
  // The report line goes through the installer's formatting like every log
  // line, so "[j]" of the call text reads as an (empty) property reference.
  EXPECT_NE(log.find("Error:  error code: 267 (The directory name is invalid."), std::string::npos) << log;
  EXPECT_NE(log.find("call: session.TargetPath( directory ) = (TCHAR*)attr( node, _T(\"keypath\") ), "
                     "function:CheckInstall, file:.\\sources\\tandrel.cpp, line:788"),
            std::string::npos)
      << log;
}

// The tree, the codes of the lists and the key paths are logged as they
// stand on both ways out: a product's name or location, a rule's id or a
// directory's name with brackets never shows a property's value. The error
// message is the package's own text and is formatted.
TEST_F(CheckInstallTest, TreesCodesAndKeyPathsAreLoggedAsTheyStand) {
  struct Case {
    const char* what;
    std::string rules;
    UINT result;
    std::vector<std::string> lines;  // besides the three trees
  };
  const std::string dependOnA = "<product relation=\"depend\"" + Id(kProductA) +
                                " property=\"APATH\" directory=\"NO[HIDE]DIR\"/>";
  const std::vector<Case> cases = {
      {"the rules hold with a silent list",
       "<and>" + dependOnA + "<product relation=\"incompatible\" remove=\"silent\" id=\"{[HIDE]}\"/></and>",
       0,
       {"CheckInstall: Products to remove:{[HIDE]}",
        "CheckInstall: Can't set target path NO[HIDE]DIR to value /opt/[HIDE]/"}},
      {"the rules hold and no longer offer an earlier row",
       "<and>" + dependOnA + "</and>",
       0,
       {"CheckInstall: No longer offered for removal:{old[HIDE]}",
        "CheckInstall: Can't set target path NO[HIDE]DIR to value /opt/[HIDE]/"}},
      {"the rules fail",
       "<and>" + dependOnA + "<product relation=\"incompatible\" message=\"[ProductName] cannot stay beside it\"" +
           Id(kProductA) + "/></and>",
       1603,
       {"CheckInstall: Error message: Quenmark Suite cannot stay beside it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Install(kProductA, "Product [HIDE]", "5.0", "/opt/[HIDE]/");
    EXPECT_EQ(Check(c.rules, {{"HIDE", "hidden value"},
                              {"COEXRemoveName0", "Old"},
                              {"COEXRemoveID0", "{old[HIDE]}"},
                              {"COEXUPGRADE", "{old[HIDE]}"}}),
              c.result);
    const std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(HasLinesInOrder(lines, c.lines));
    int trees = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const bool tree = lines[i] == "CheckInstall: Result XML (upgrade & extracted):" ||
                        lines[i] == "CheckInstall: Result XML after checking:" ||
                        lines[i] == "CheckInstall: Final XML tree:";
      if (!tree) continue;
      ++trees;
      EXPECT_NE(lines[i + 1].find("keypath=\"/opt/[HIDE]/\" name=\"Product [HIDE]\""), std::string::npos)
          << lines[i] << "\n" << lines[i + 1];
    }
    EXPECT_EQ(trees, 3);
    EXPECT_EQ(Log().find("hidden value"), std::string::npos) << Log();
  }
}

// An empty key path, as a rule file may write it for the check to fill, is no
// key path: a product that is not installed leaves the package's value alone.
TEST_F(CheckInstallTest, AnEmptyKeyPathFillsNothing) {
  EXPECT_EQ(Check("<and><product relation=\"depend\" optional=\"true\" keypath=\"\" property=\"KEPT\""
                  " directory=\"NODIR\"" + Id(kProductC) + "/></and>",
                  {{"KEPT", "/default"}}),
            0u);
  EXPECT_EQ(Property("KEPT"), "/default");
  EXPECT_EQ(Log().find("Can't set target path"), std::string::npos) << Log();
}

}  // namespace
}  // namespace coexistence_test
