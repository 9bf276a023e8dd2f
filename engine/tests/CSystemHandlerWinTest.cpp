#include "engine/CSystemHandlerWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/LogFile.h"
#include "engine/CStateHandler.h"
#include "platform/Registry.h"
#include "platform/ThisProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

using platform::RegistryHive;
using platform::RegistryKey;

// A machine-state root, a TEMP and a global log of the test's own.
class WakeOnRebootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    environment.Set("TEMP", scratch.Path().string());
    ASSERT_EQ(1, globalLog.Open((scratch / "dvcore.log").c_str(), 1000, true));
  }

  // The run-once data, or "" when the value is not there.
  static long RunOnceValue(std::string* data) {
    RegistryKey key;
    long result = key.Open(RegistryHive::CurrentUser, CSystemHandlerWin::kRunOnceKey);
    return result != 0 ? result : key.GetString("Trelliswing", data);
  }

  testsupport::ScratchFolder scratch;
  testsupport::ScopedEnvironment environment;
};

TEST(LauncherCommandTest, FolderAboveTheEngineFolder) {
  struct Case {
    const char* programPath;
    const char* command;
  } cases[] = {
      {"/media/setup/bin/pranzel", "/media/setup/bin/../Setup"},
      // A folder named like the program does not cut the path short.
      {"/opt/pranzel/bin/pranzel", "/opt/pranzel/bin/../Setup"},
      {"pranzel", "../Setup"},
      // A path with blanks is quoted, so that it reads as one program path.
      {"/media/my setup/bin/pranzel", "\"/media/my setup/bin/../Setup\""},
      // Without a blank a double quote is part of the program path.
      {"/media/my\"disc/bin/pranzel", "/media/my\"disc/bin/../Setup"},
      // With both no command line names that program: in double quotes the
      // path would end at its own quote ("/media/my ") and start another one.
      {"/media/my \"disc\"/bin/pranzel", ""},
      {"/media/my\t\"disc/bin/pranzel", ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.command, CSystemHandlerWin::LauncherCommand(c.programPath).CStr()) << c.programPath;
}

TEST_F(WakeOnRebootTest, RunOnceValueAndStateFileLiveExactlyAroundTheInstall) {
  std::unique_ptr<CSystemHandler> system = std::make_unique<CSystemHandlerWin>();
  CStateHandler state;
  state.SetStateDirectory(scratch.Path().c_str());

  // The order of the request loop around an installer run.
  ASSERT_EQ(0, system->SetWakeOnReboot("pranzel"));
  state.SetWakeupState(CStateHandler::kProductWakeState);
  ASSERT_EQ(0, state.SaveState("QMDESIGNER"));

  std::string data;
  ASSERT_EQ(0, RunOnceValue(&data));
  // The launcher beside the test program's folder, quoted when the build
  // folder's path holds a blank (LauncherCommandTest has the forms).
  EXPECT_EQ(CSystemHandlerWin::LauncherCommand(platform::ProgramPath().c_str()).CStr(), data);
  EXPECT_TRUE(state.HasState());

  EXPECT_EQ(0, system->UnSetWakeOnReboot());
  state.RemoveStateFile();
  EXPECT_EQ(platform::registry_error::kFileNotFound, RunOnceValue(&data));
  EXPECT_FALSE(state.HasState());
}

TEST_F(WakeOnRebootTest, RemovingTwiceLogsTheSystemErrorAndStillSucceeds) {
  CSystemHandlerWin system;
  EXPECT_EQ(0, system.UnSetWakeOnReboot());  // no key yet
  ASSERT_EQ(0, system.SetWakeOnReboot("pranzel"));
  EXPECT_EQ(0, system.UnSetWakeOnReboot());
  EXPECT_EQ(0, system.UnSetWakeOnReboot());  // the value is gone
  std::string log = testsupport::ReadFile(scratch / "dvcore.log");
  const std::string errorLine =
      "\r\nCSystemHandlerWin::UnSetWakeOnReboot(): Error - 2:The system cannot find the file specified.";
  std::size_t first = log.find(errorLine);
  ASSERT_NE(std::string::npos, first) << log;
  EXPECT_NE(std::string::npos, log.find(errorLine, first + 1)) << log;
  EXPECT_NE(std::string::npos, log.find("\r\nCSystemHandlerWin::SetWakeOnReboot()-:" + platform::ProgramPath() +
                                        ":pranzel:"));
}

TEST_F(WakeOnRebootTest, RefusedRegistryIsLoggedAndNotFatal) {
  // A file where the store's folder should be: every registry call fails.
  environment.Set("QUENMARK_MACHINE_ROOT", scratch / "dvcore.log");
  CSystemHandlerWin system;
  EXPECT_EQ(0, system.SetWakeOnReboot("pranzel"));
  EXPECT_EQ(0, system.UnSetWakeOnReboot());
  std::string log = testsupport::ReadFile(scratch / "dvcore.log");
  EXPECT_NE(std::string::npos, log.find("\r\nCSystemHandlerWin::SetWakeOnReboot(): Error - ")) << log;
  EXPECT_NE(std::string::npos, log.find("\r\nCSystemHandlerWin::UnSetWakeOnReboot(): Error - ")) << log;
}

TEST_F(WakeOnRebootTest, ConstructionAndDestructionAreLoggedInOrder) {
  { CSystemHandlerWin system; }
  std::string log = testsupport::ReadFile(scratch / "dvcore.log");
  std::size_t a = log.find("CSystemHandler::CSystemHandler() - constructed");
  std::size_t b = log.find("CSystemHandlerWin::CSystemHandlerWin() - constructed");
  std::size_t c = log.find("CSystemHandlerWin::CSystemHandlerWin() - destructed");
  std::size_t d = log.find("CSystemHandler::CSystemHandler() - destructed");
  ASSERT_NE(std::string::npos, d) << log;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c, d);
}

}  // namespace
