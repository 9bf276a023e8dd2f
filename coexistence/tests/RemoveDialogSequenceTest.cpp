// The remove dialog as a package's dialog drives it: the install check and
// the dialog's actions run by name in one session through the action host,
// with the user's checkbox changes in between.
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"

namespace coexistence_test {
namespace {

// The product code of remove-list product n.
std::string OldCode(int n) { return NumberedCode(3, n); }

class RemoveDialogSequenceTest : public CoexistenceTest {
 protected:
  // A package whose custom actions are the library's install check and the
  // remove dialog's actions, each under its entry's name.
  std::string DialogPackage(const std::string& rules) {
    installer_test::PackageBuilder builder = TandrelPackage(kProductB, "Product B", "2.0", rules);
    std::vector<std::vector<std::string>> actions = {{"CheckCoexistence", "1", "tandrel", "CheckInstall"}};
    for (const char* entry : {"PgUp", "PgDn", "Import", "UpdateControl", "FillUninstallProperty"}) {
      actions.push_back({entry, "1", "tandrel", entry});
    }
    builder.AddCustomActions(actions);
    return builder.Build("dialog.msi");
  }

  static std::string AskRule(int n, const std::string& extra) {
    return "<product relation=\"incompatible\" remove=\"ask\" id=\"" + OldCode(n) + "\" name=\"Old " +
           std::to_string(n) + "\"" + extra + "/>";
  }
};

TEST_F(RemoveDialogSequenceTest, TheUsersChoiceOnTheSecondPageDecidesWhatIsRemoved) {
  Install(kProductA, "Product A", "1.0");
  // Twelve required rows (0 to 11), then eight optional ones (12 to 19):
  // 12 is labelled "core", 13 and 15 depend on it, 19 on "core" and "extra".
  std::string rules = "<and><product relation=\"incompatible\" remove=\"silent\" id=\"" + kProductA + "\"/>";
  for (int n = 0; n < 12; ++n) rules += AskRule(n, "");
  const char* optional[] = {" label=\"core\"", " depends=\"core\"", "", " depends=\"core\"", "", "", "",
                            " depends=\"core extra\""};
  for (int n = 12; n < 20; ++n) rules += AskRule(n, std::string(" optional=\"true\"") + optional[n - 12]);
  rules += "</and>";

  std::vector<std::string> argv = {installer_test::BinDir() + "/actionhost", DialogPackage(rules),
                                   "--action", "CheckCoexistence",
                                   "--action", "PgDn",
                                   "--set", "__VALUE__0=",   // keep Old 7, a required product
                                   "--set", "__VALUE__5=1",  // remove Old 12
                                   "--action", "Import",
                                   "--set", "COEXActionControl=5",
                                   "--action", "UpdateControl",
                                   "--action", "FillUninstallProperty"};
  for (const char* shown : {"COEXISTENCEUPP", "COEXISTENCELST", "CoExProductName0", "__VALUE__6",
                            "COEXRemoveSelected15", "COEXRemoveSelected19", "COEXUPGRADE"}) {
    argv.insert(argv.end(), {"--show", shown});
  }
  std::string output;
  EXPECT_EQ(installer_test::RunProgram(argv, &output), 0) << output;

  std::string upgrade = kProductA;
  for (int n : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15}) upgrade += ";" + OldCode(n);
  const std::vector<std::string> expected = {
      "Result: 0", "Result: 0", "Result: 0", "Result: 0", "Result: 0",
      "Property COEXISTENCEUPP=7", "Property COEXISTENCELST=13", "Property CoExProductName0=Old 7",
      "Property __VALUE__6=1",  // Old 13 ticked on the visible page
      "Property COEXRemoveSelected15=1", "Property COEXRemoveSelected19=",
      "Property COEXUPGRADE=" + upgrade};
  std::size_t at = 0;
  for (const std::string& line : expected) {
    const std::size_t found = output.find(line + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << output;
    at = found + line.size();
  }
  EXPECT_NE(output.find("UpdateControl: Label: core"), std::string::npos) << output;
  EXPECT_NE(output.find("FillUninstallProperty: Initial value: " + kProductA + "\n"), std::string::npos) << output;
  EXPECT_NE(output.find("FillUninstallProperty: Final value: " + upgrade + "\n"), std::string::npos) << output;
}

}  // namespace
}  // namespace coexistence_test
