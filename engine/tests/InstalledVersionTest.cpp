// Installs run through executeInstall with the test installer, which registers
// and removes products in the installed-products store with "msireg"; the
// engine then reads the installed version through the installer runtime.
#include <gtest/gtest.h>

#include <string>

#include "engine/CInstallHandler.h"
#include "engine/tests/InstallHandlerFixture.h"
#include "platform/Clock.h"
#include "platform/ThisProcess.h"

namespace {

const char kProductA[] = "{6A1F0C2E-1111-4C4B-9A52-0123456789AB}";
const char kProductB[] = "{6A1F0C2E-2222-4C4B-9A52-0123456789AB}";

class InstalledVersionTest : public InstallHandlerTest {
 protected:
  void SetUp() override {
    InstallHandlerTest::SetUp();
    PutInstallerOnMedium("setup/my setup");
  }

  // Runs the medium's installer with the given arguments, as a product's
  // "Installer" element would name it.
  int Install(const std::string& arguments, const std::string& productCodes, const std::string& expected,
              const std::string& eventName = std::string()) {
    std::string command = "\"setup\\my setup\" " + arguments + " /q";
    return handler.executeInstall(MediaDirectory().c_str(), command.c_str(), productCodes.c_str(),
                                  expected.c_str(), "", "", eventName.c_str());
  }

  int Check(const std::string& code, const std::string& expected, std::string* installed) {
    CountedString version;
    int result = handler.checkInstalledVersion(code.c_str(), expected.c_str(), version);
    *installed = version.CStr();
    return result;
  }
};

TEST_F(InstalledVersionTest, ReportsTheRegisteredVersionAndNothingAfterRemoval) {
  const struct {
    const char* registered;
    const char* expected;
    int result;
  } cases[] = {
      {"9.1", "9.1", 0},
      {"9.10", "9.1", 2},
      {"9.1", "9.10", 1},  // an upgrade to 9.10 that left 9.1 in place
      {"9.0.5", "9.1", 1},
      {"9.2", "9.10", 2},
  };
  for (const auto& c : cases) {
    std::string registered = c.registered;
    EXPECT_EQ(c.result, Install("--register " + std::string(kProductA) + " \"Quenmark Test\" " + registered,
                                kProductA, c.expected))
        << registered;
    std::string installed;
    EXPECT_EQ(c.result, Check(kProductA, c.expected, &installed));
    EXPECT_EQ(registered, installed);
  }
  EXPECT_EQ(3, Install("--remove " + std::string(kProductA), kProductA, "9.1"));
  std::string installed = "unchanged";
  EXPECT_EQ(3, Check(kProductA, "9.1", &installed));
  EXPECT_EQ("", installed);
}

TEST_F(InstalledVersionTest, TakesTheFirstInstalledProductOfTheList) {
  std::string list = std::string(kProductA) + "," + kProductB;
  // Only B is installed: A is asked first and gives nothing, B decides.
  EXPECT_EQ(1, Install("--register " + std::string(kProductB) + " B 1.0", list, "2.0"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::checkInstalledVersion() - \r\n"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::checkInstalledVersion() - 1.0\r\n"));
  // A installed as well: A decides and B is not asked again.
  testsupport::WriteFile(scratch / "engine.log", "");
  EXPECT_EQ(2, Install("--register " + std::string(kProductA) + " A 3.0", list, "2.0"));
  EXPECT_TRUE(LogHas("\r\nCInstallHandler::checkInstalledVersion() - 3.0\r\n"));
  EXPECT_FALSE(LogHas("\r\nCInstallHandler::checkInstalledVersion() - 1.0\r\n"));
}

TEST_F(InstalledVersionTest, CodesThatAreNoProductCodesAreNotAsked) {
  Install("--register " + std::string(kProductA) + " A 1.0", kProductA, "1.0");
  std::string installed;
  const std::string codes[] = {"", " " + std::string(kProductA), "A", "{6A1F0C2E-1111-4C4B-9A52-0123456789A}"};
  for (const std::string& code : codes) {
    EXPECT_EQ(3, Check(code, "1.0", &installed)) << code;
    EXPECT_EQ("", installed);
  }
  EXPECT_TRUE(LogHas("checkInstalledVersion() - not a product code: A"));
  // Upper or lower case: the same product.
  std::string lower = kProductA;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(0, Check(lower, "1.0", &installed));
}

TEST_F(InstalledVersionTest, InstallerThatSetsItsEventAndRunsOnIsCheckedAtOnce) {
  std::string name = "qm-registered-" + std::to_string(platform::ProcessId());
  std::string release = scratch / "release";
  std::string done = scratch / "done";
  int result = Install("--register " + std::string(kProductA) + " A 5.1 --signal " + name + " --wait-for " +
                           release + " 60000 --record " + done,
                       kProductA, "5.1", name);
  EXPECT_EQ(0, result);
  EXPECT_FALSE(platform::PathExists(done)) << "the installer still runs";
  testsupport::WriteFile(release, "");
  // Let it finish before the scratch folder goes.
  for (int i = 0; i < 1000 && !platform::PathExists(done); ++i) platform::SleepMilliseconds(10);
  EXPECT_TRUE(platform::PathExists(done));
}

TEST_F(InstalledVersionTest, InstallerThatDiesWithoutItsEventCountsAsNotInstalled) {
  std::string name = "qm-dies-" + std::to_string(platform::ProcessId());
  EXPECT_EQ(3, Install("--exit 1602", kProductA, "5.1", name));
  EXPECT_TRUE(LogHas("installer exit code 1602"));
}

}  // namespace
