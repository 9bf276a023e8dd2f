/*
 * Tests how MsiLibrary loads the installer runtime libqmsi.so from the folder named by
 * QUENMARK_SYSTEM_DIR. The load answers 0 when loaded, -1 for an unusable folder path, -2 for a
 * runtime that is missing or cannot be examined, and -3 for a file that is not a library.
 * getProductInfo answers -4 without a loaded runtime. The tests build on InstallHandlerTest for
 * the scratch folder, the handler and LogHas. TearDown unsets the variable so that no later test
 * inherits a folder.
 */
#include "engine/MsiLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/tests/InstallHandlerFixture.h"
#include "platform/FileSystem.h"
#include "tests/support/FailedLook.h"

namespace {

class MsiLibraryTest : public InstallHandlerTest {
 protected:
  // Creates the folder first, so that only the runtime file is missing from it.
  void UseSystemFolder(const std::string& folder) {
    platform::CreateDirectories(folder);
    platform::SetEnv("QUENMARK_SYSTEM_DIR", folder);
  }
  void TearDown() override { platform::UnsetEnv("QUENMARK_SYSTEM_DIR"); }
};

TEST_F(MsiLibraryTest, AMissingRuntimeCannotBeLoaded) {
  UseSystemFolder(scratch / "system");
  MsiLibrary msi;
  EXPECT_EQ(-2, msi.load());
  // The buffer starts empty. The failed query must leave it that way.
  char value[MsiLibrary::kValueBufferSize] = "";
  EXPECT_EQ(-4, msi.getProductInfo("{11111111-2222-3333-4444-555555555555}", "VersionString", value));
  EXPECT_STREQ("", value);
  EXPECT_TRUE(LogHas("MsiLibrary::load() - the installer runtime is missing: " + scratch / "system/libqmsi.so"));
}

TEST_F(MsiLibraryTest, AFolderUnderTheRuntimesNameCannotBeLoaded) {
  UseSystemFolder(scratch / "system");
  // A directory with the runtime's name is reported as missing, the same as no file at all.
  platform::CreateDirectories(scratch / "system/libqmsi.so");
  MsiLibrary msi;
  EXPECT_EQ(-2, msi.load());
  EXPECT_TRUE(LogHas("MsiLibrary::load() - the installer runtime is missing: " + scratch / "system/libqmsi.so"));
}

// A runtime that cannot be looked at (an I/O error) is not reported missing:
// whoever reads the log looks at the disk, not for a lost file.
TEST_F(MsiLibraryTest, ARuntimeThatCannotBeExaminedIsNotCalledMissing) {
  UseSystemFolder(scratch / "system");
  const std::string runtime = scratch / "system/libqmsi.so";
  testsupport::WriteFile(runtime, "not a library");
  MsiLibrary msi;
  {
    // While look is in scope, examining the runtime fails with EIO. Failed() above 0 shows that
    // failure was actually hit.
    testsupport::FailedLook look(runtime, EIO);
    EXPECT_EQ(-2, msi.load());
    EXPECT_GT(look.Failed(), 0);
  }
  EXPECT_TRUE(LogHas("MsiLibrary::load() - the installer runtime cannot be examined (" + std::string(std::strerror(EIO)) +
                     "): " + runtime));
  EXPECT_FALSE(LogHas("the installer runtime is missing"));
}

TEST_F(MsiLibraryTest, AFileThatIsNoLibraryFailsToLoad) {
  UseSystemFolder(scratch / "system");
  testsupport::WriteFile(scratch / "system/libqmsi.so", "not a library");
  MsiLibrary msi;
  EXPECT_EQ(-3, msi.load());
  EXPECT_TRUE(LogHas("MsiLibrary::load() - "));
}

TEST_F(MsiLibraryTest, ASystemFolderPathTooLongIsRefused) {
  // The folder does not need to exist: the length check (over 260 characters) refuses it first
  // with -1.
  std::string folder = scratch / std::string(300, 'x');
  platform::SetEnv("QUENMARK_SYSTEM_DIR", folder);
  MsiLibrary msi;
  EXPECT_EQ(-1, msi.load());
  EXPECT_TRUE(LogHas("MsiLibrary::load() - the system folder is unknown or longer than 260 characters: " + folder));
}

// A system folder named relative to the current folder still loads the
// runtime (which is loaded by its absolute path only): otherwise every install
// would read as "nothing installed" however it ended.
TEST_F(MsiLibraryTest, ARelativeSystemFolderIsTakenFromTheCurrentFolder) {
  const std::string bin = QUENMARK_BIN_DIR;
  const std::string previous = platform::CurrentDirectory();
  // The current folder becomes the bin folder's parent, and the variable holds only the bin
  // folder's own name, so the runtime is reached only through the relative path.
  ASSERT_TRUE(platform::ChangeDirectory(platform::DirectoryOf(bin)));
  platform::SetEnv("QUENMARK_SYSTEM_DIR", platform::FileNameOf(bin));
  MsiLibrary msi;
  const int loaded = msi.load();
  // The previous folder is restored before the result is checked, so a failed load cannot leave
  // later tests in the wrong folder.
  ASSERT_TRUE(platform::ChangeDirectory(previous));
  EXPECT_EQ(0, loaded);
}

TEST_F(MsiLibraryTest, WithoutTheRuntimeNothingCountsAsInstalled) {
  UseSystemFolder(scratch / "system");
  CountedString installed("unchanged");
  // With the runtime missing, the check answers 3 and leaves the version untouched. The load's -2
  // shows up in the log.
  EXPECT_EQ(3, handler.checkInstalledVersion("{11111111-2222-3333-4444-555555555555}", "1.0", installed));
  EXPECT_STREQ("unchanged", installed.CStr());
  EXPECT_TRUE(LogHas("installer runtime not loaded: -2"));
}

}  // namespace
