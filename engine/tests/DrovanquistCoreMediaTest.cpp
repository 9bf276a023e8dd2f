// The engine object's reading of "mediaconfig.xml" from its current directory,
// with installed versions from the installed-products store of a machine-state
// root of the test's own, through the installer runtime the engine loads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/LogFile.h"
#include "engine/DrovanquistCore.h"
#include "engine/tests/MediaConfigFixture.h"
#include "platform/FileSystem.h"
#include "tests/support/InstalledProducts.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace mediafixture;

// Each test gets its own scratch folder: the machine-state root and TEMP point into it, the global
// log goes to scratch/engine.log, and the current directory moves to "media" so that
// "./mediaconfig.xml" is read from there.
class DrovanquistCoreMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    environment.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    environment.Set("TEMP", scratch / "temp");
    platform::CreateDirectories(scratch / "machine");
    platform::CreateDirectories(scratch / "temp");
    platform::CreateDirectories(scratch / "media");
    globalLog.Open((scratch / "engine.log").c_str(), 0, false);
    previousDirectory = platform::CurrentDirectory();
    // ASSERT here stops the test if the change fails, so no test reads a mediaconfig from whatever
    // directory it started in.
    ASSERT_TRUE(platform::ChangeDirectory(scratch / "media"));
  }
  void TearDown() override {
    // Returns to the directory saved in SetUp so that later tests start where the test program
    // began.
    platform::ChangeDirectory(previousDirectory);
  }

  // Registers a product as its installer would, through the registration program.
  void Register(const std::string& code, const std::string& version) {
    // A nonzero status from the registration program fails the test, with the product code in the
    // message.
    ASSERT_EQ(testsupport::RegisterProduct(scratch / "machine", code, "Test product", version), 0) << code;
  }

  testsupport::ScratchFolder scratch;
  testsupport::ScopedEnvironment environment;
  std::string previousDirectory;
  DrovanquistCore& core = DrovanquistCore::getInstance();
};

TEST_F(DrovanquistCoreMedia, ReadsTheProductListWithInstalledVersions) {
  Register(kToolAInstalled, "1.0");
  Register(kToolCOlder, "1.5");
  Register(kViewerCode, "2.0");
  testsupport::WriteFile(scratch / "media/mediaconfig.xml", kTwoProducts);
  // A result of 1 is a successful read, and the product list carries the versions registered just
  // above.
  EXPECT_EQ(core.readMediaconfigFile(), 1);
  EXPECT_STREQ(core.getProductList().CStr(), kTwoProductsList);
  EXPECT_STREQ(core.getMediaConfigText().CStr(), kTwoProducts);
  EXPECT_STREQ(core.getMediaMessage().CStr(), "Welcome to Quenmark");
  EXPECT_STREQ(core.getFinishMessagePath().CStr(), "finish.txt");
}

TEST_F(DrovanquistCoreMedia, WithoutTheInstallerRuntimeNothingCountsAsInstalled) {
  Register(kViewerCode, "2.0");
  platform::CreateDirectories(scratch / "empty-system");
  // An empty system folder leaves no installer runtime to load, so even the registered viewer
  // shows "(none)" and never 2.0.
  environment.Set("QUENMARK_SYSTEM_DIR", scratch / "empty-system");
  testsupport::WriteFile(scratch / "media/mediaconfig.xml", kTwoProducts);
  EXPECT_EQ(core.readMediaconfigFile(), 1);
  const std::string list = core.getProductList().CStr();
  EXPECT_NE(list.find("<InstalledInfo><Version>(none)</Version>"), std::string::npos) << list;
  EXPECT_EQ(list.find("<Version>2.0</Version>"), std::string::npos) << list;
}

TEST_F(DrovanquistCoreMedia, MissingFileIsReportedAsCannotOpen) {
  // No file is written to media here. -11 is the status the command-line test sees as 245, that is
  // 256 - 11.
  EXPECT_EQ(core.readMediaconfigFile(), -11);
  EXPECT_NE(testsupport::ReadFile(scratch / "engine.log")
                .find("Failed to open mediaconfig file : ./mediaconfig.xml"),
            std::string::npos);
}

}  // namespace
