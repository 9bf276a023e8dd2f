// The library as the installer loads it: its exported entries run through the
// action host, and the module handle it keeps names its own file.
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "CoexistenceTestSupport.h"
#include "platform/DynamicLibrary.h"
#include "platform/LoadedModule.h"

namespace coexistence_test {
namespace {

class LibraryTest : public CoexistenceTest {
 protected:
  // Runs the library's CheckInstall on package through the action host;
  // returns its exit status and the host's output.
  int RunCheckInstall(const std::string& package, std::string* output) {
    return installer_test::RunProgram(
        {installer_test::BinDir() + "/actionhost", package, "--library", TANDREL_LIBRARY, "--entry", "CheckInstall",
         "--ui", "2"},
        output);
  }
};

TEST_F(LibraryTest, TheExportedInstallCheckBlocksAndAllows) {
  Install(kProductA, "Product A", "5.0");
  const std::string blocked = BuildPackage(
      {{"Rules.CoExistence", "<and><product relation=\"incompatible\" id=\"" + kProductA +
                                 "\" message=\"[ProductName] cannot live beside [COEXIncompatibleNames].\"/></and>"}},
      {}, "blocked.msi");
  std::string output;
  EXPECT_EQ(RunCheckInstall(blocked, &output) & 0xFF, 1603 & 0xFF);
  EXPECT_NE(output.find("Result: 1603"), std::string::npos) << output;
  EXPECT_NE(output.find("Quenmark Suite cannot live beside Product A."), std::string::npos) << output;

  const std::string allowed = BuildPackage(
      {{"Rules.CoExistence", "<and><product relation=\"depend\" id=\"" + kProductA + "\"/></and>"}}, {},
      "allowed.msi");
  EXPECT_EQ(RunCheckInstall(allowed, &output), 0);
  EXPECT_NE(output.find("Result: 0"), std::string::npos) << output;
  EXPECT_NE(output.find("CheckInstall: Result of tree: true"), std::string::npos) << output;
}

TEST_F(LibraryTest, TheLibraryKnowsItsOwnFile) {
  platform::DynamicLibrary library;
  std::string error;
  char resolved[PATH_MAX];
  ASSERT_NE(realpath(TANDREL_LIBRARY, resolved), nullptr);
  ASSERT_TRUE(library.Load(resolved, &error)) << error;
  const void* entry = library.Symbol("DllMain");
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(library.Symbol("CheckInstall"), nullptr);
  EXPECT_EQ(platform::ModuleFileName(platform::ModuleContaining(entry)), resolved);
}

}  // namespace
}  // namespace coexistence_test
