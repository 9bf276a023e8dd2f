// Real installs through the Msiexec stand-in: a product package runs the
// install check from its InstallExecuteSequence, and its rules decide whether
// it is installed beside what is on the machine.
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"

namespace coexistence_test {
namespace {

class EndToEndTest : public CoexistenceTest {
 protected:
  // A product package whose sequence runs tandrel's CheckInstall on install.
  std::string ProductPackage(const std::string& fileName, const std::string& code, const std::string& name,
                             const std::string& version, const std::string& rules) {
    installer_test::PackageBuilder builder = TandrelPackage(code, name, version, rules);
    builder.AddCustomActions({{"CheckCoexistence", "1", "tandrel", "CheckInstall"}});
    builder.AddExecuteSequence({{"CheckCoexistence", "NOT Installed", "100"}, {"InstallFinalize", "", "6600"}});
    return builder.Build(fileName);
  }

  // Installs a package quietly with a log; the full exit code.
  int InstallPackage(const std::string& package, const std::string& log) {
    return installer_test::RunForExitCode({installer_test::BinDir() + "/Msiexec", "/i", package, "/qn", "/l*v", log});
  }
};

TEST_F(EndToEndTest, RulesBlockUpgradeAndRequireRealInstalls) {
  const std::string a = ProductPackage("a.msi", kProductA, "Product A", "5.0", "");
  const std::string b = ProductPackage("b.msi", kProductB, "Product B", "1.0",
                                       "<and message=\"[ProductName] cannot live beside [COEXIncompatibleNames].\">" +
                                           ProductRule("incompatible", kProductA) + "</and>");
  const std::string c = ProductPackage("c.msi", kProductC, "Product C", "6.0",
                                       "<and>" + ProductRule("upgrade", kProductA, " remove=\"silent\"") + "</and>");
  const std::string d = ProductPackage("d.msi", kProductD, "Product D", "2.0",
                                       "<and message=\"[ProductName] needs Product A.\">" +
                                           ProductRule("depend", kProductA) + "</and>");

  // D needs A: refused while A is missing.
  EXPECT_EQ(InstallPackage(d, PathIn("d1.log")), 1603);
  EXPECT_FALSE(IsInstalled(kProductD));
  EXPECT_NE(installer_test::ReadFile(PathIn("d1.log")).find("Product D needs Product A."), std::string::npos);

  EXPECT_EQ(InstallPackage(a, PathIn("a.log")), 0);
  ASSERT_TRUE(IsInstalled(kProductA));
  EXPECT_NE(installer_test::ReadFile(PathIn("a.log")).find("CheckInstall: No configuration files extracted"),
            std::string::npos);

  // B cannot live beside A: 1603, not registered, the key error message in its log.
  EXPECT_EQ(InstallPackage(b, PathIn("b.log")), 1603);
  EXPECT_FALSE(IsInstalled(kProductB));
  const std::string bLog = installer_test::ReadFile(PathIn("b.log"));
  EXPECT_NE(bLog.find("Product B cannot live beside Product A."), std::string::npos) << bLog;

  // C upgrades the older A: installed, with A on the silent remove list.
  EXPECT_EQ(InstallPackage(c, PathIn("c.log")), 0);
  EXPECT_TRUE(IsInstalled(kProductC));
  EXPECT_NE(installer_test::ReadFile(PathIn("c.log")).find("CheckInstall: Products to remove:" + kProductA),
            std::string::npos);

  // With A installed, D goes in.
  EXPECT_EQ(InstallPackage(d, PathIn("d2.log")), 0);
  EXPECT_TRUE(IsInstalled(kProductD));
}

// The action host runs the package's check by name and shows the properties
// it leaves for the package's dialogs and later actions.
TEST_F(EndToEndTest, TheActionHostShowsWhatTheCheckLeaves) {
  Install(kProductA, "Product A", "5.0", "/opt/a/");
  std::string rules = "<and>" + ProductRule("incompatible", kProductA, " remove=\"silent\" property=\"APATH\"");
  for (int i = 0; i < 20; ++i) {
    const std::string optional = i < 12 ? "" : " optional=\"true\"";
    rules += ProductRule("incompatible", NumberedCode(2, i),
                         " remove=\"ask\" name=\"Old " + std::to_string(i) + "\"" + optional);
  }
  rules += "</and>";
  const std::string package = ProductPackage("dialog.msi", kProductB, "Product B", "1.0", rules);
  std::string output;
  std::vector<std::string> argv = {installer_test::BinDir() + "/actionhost", package, "--action", "CheckCoexistence"};
  for (const char* shown : {"COEXUPGRADE", "APATH", "COEXISTENCESHOWTEXT", "COEXISTENCEUPP", "COEXISTENCELST",
                            "COEXRemoveName19", "COEXRemoveSelected19", "CoExProductName6", "__VALUE__6"}) {
    argv.insert(argv.end(), {"--show", shown});
  }
  EXPECT_EQ(installer_test::RunProgram(argv, &output), 0) << output;
  const std::vector<std::string> expected = {
      "Result: 0", "Property COEXUPGRADE=" + kProductA, "Property APATH=/opt/a/", "Property COEXISTENCESHOWTEXT=3",
      "Property COEXISTENCEUPP=0", "Property COEXISTENCELST=13", "Property COEXRemoveName19=Old 19",
      "Property COEXRemoveSelected19=", "Property CoExProductName6=Old 6", "Property __VALUE__6=1"};
  for (const std::string& line : expected) {
    EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << "\n" << output;
  }

  const std::string blocked = ProductPackage(
      "blocked.msi", kProductC, "Product C", "1.0",
      "<and>" + ProductRule("incompatible", kProductA) + ProductRule("incompatible", kProductA) + "</and>");
  EXPECT_EQ(installer_test::RunProgram({installer_test::BinDir() + "/actionhost", blocked, "--action",
                                        "CheckCoexistence", "--show", "COEXIncompatibleNames"},
                                       &output) & 0xFF,
            1603 & 0xFF);
  EXPECT_NE(output.find("Result: 1603"), std::string::npos) << output;
  EXPECT_EQ(output.find("Property COEXIncompatibleNames"), std::string::npos);  // the script stops at the failure
  EXPECT_NE(output.find("CheckInstall: Error message: Product C can't be installed."), std::string::npos) << output;
}

}  // namespace
}  // namespace coexistence_test
