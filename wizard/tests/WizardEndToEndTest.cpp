// The wizard with the real engine over the real channel: a product without
// tools installed from a copy of the sample medium, the screens answered by
// the scripted driver; and the wizard ending by itself when the engine that
// started it is gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/ProgramRun.h"
#include "tests/support/SampleMediumCodes.h"
#include "tests/support/ScratchFolder.h"
#include "wizard/tests/Contains.h"
#include "wizard/tests/EngineOnMedium.h"
#include "wizard/tests/WizardFixture.h"

namespace {

using testsupport::kDesignerCode;
using testsupport::kStudioCode;

using wizardtest::Contains;

TEST(WizardEndToEndTest, ProductWithoutToolsIsInstalledThroughTheWizard) {
  wizardtest::EngineOnMedium run("product-without-tools");
  // A medium with the product without tools alone: the wizard offers it and
  // names its screens after it.
  ASSERT_TRUE(run.KeepOnlyProduct("QMDESIGNER"));

  EXPECT_EQ(0, run.Run("screen 103 next\nscreen 103 finish\n"));
  EXPECT_TRUE(run.Installed(kDesignerCode));
  const std::vector<std::string> screens = run.Recorded("screen ");
  ASSERT_EQ(2u, screens.size()) << run.RecordText();
  EXPECT_TRUE(Contains(screens[0], "screen 103 caption=Quenmark Designer next=1:&Next > back=0 cancel=1")) << screens[0];
  // The welcome screen shows the medium's description file of the product, whole.
  std::string description = testsupport::ReadFile(run.Medium() + "/docs/designer.txt");
  ASSERT_FALSE(description.empty());
  for (std::size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n', at + 2))
    description.replace(at, 1, "\\n");
  EXPECT_TRUE(Contains(screens[0], " description=" + description)) << screens[0];
  EXPECT_TRUE(Contains(screens[1], "next=1:&Finish back=0 cancel=0")) << screens[1];
  EXPECT_TRUE(Contains(screens[1], "title=Installation is complete")) << screens[1];
  EXPECT_TRUE(run.Recorded("unexpected").empty());
  EXPECT_TRUE(Contains(run.EngineLog(), "UIShutdownInput"));
}

TEST(WizardEndToEndTest, CancelOnTheWelcomeScreenEndsEngineAndWizardWithoutInstalling) {
  wizardtest::EngineOnMedium run("cancel-on-welcome");
  EXPECT_EQ(0, run.Run("screen 103 cancel\nbox yes\n"));
  EXPECT_FALSE(run.Installed(kDesignerCode));
  EXPECT_FALSE(run.Installed(kStudioCode));
  ASSERT_EQ(1u, run.Recorded("box ").size());
  EXPECT_TRUE(Contains(run.Recorded("box ")[0], "text=Are you sure you want to close the Trelliswing?"));
}

// True once the process has ended (gone, or a zombie nobody has collected yet).
bool Ended(int pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 0; i < 3 && stat >> field; ++i) {
  }
  return field == "Z";
}

// A stand-in engine (a shell) hands the wizard its process id, starts it,
// says its id and ends: while the wizard waits for its first request, or
// before the wizard has even started (the wizard then starts with another
// parent already). Either way the wizard ends by itself.
TEST(WizardEndToEndTest, WizardEndsWhenTheEngineThatStartedItHasEnded) {
  const struct {
    const char* what;
    const char* engine;  // the shell's script; $0 is the wizard
  } cases[] = {
      {"engine ends while the wizard waits",
       "export QUENMARK_ENGINE_PID=$$; \"$0\" </dev/null >/dev/null 2>&1 & echo $!; sleep 0.3"},
      {"engine ends before the wizard starts",
       "export QUENMARK_ENGINE_PID=$$; (while kill -0 $$ 2>/dev/null; do sleep 0.05; done; exec \"$0\") "
       "</dev/null >/dev/null 2>&1 & echo $!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScratchFolder scratch;
    wizardtest::MakeWizardFolders(scratch);
    testsupport::ProgramRun engine;
    engine.program = "/bin/sh";
    engine.arguments = {"-c", c.engine, std::string(QUENMARK_BIN_DIR) + "/brimlake-driven"};
    engine.workingFolder = scratch / "work";
    engine.environment = {{"CHANNEL_PATH", scratch / "channel/msg"},
                          {"QT_QPA_PLATFORM", "offscreen"},
                          {"TEMP", scratch / "temp"},
                          {"QUENMARK_MACHINE_ROOT", scratch / "machine"}};
    const testsupport::ProgramResult started = engine.Run();
    ASSERT_EQ(0, started.exitStatus);
    const int wizard = std::stoi(started.output);
    ASSERT_GT(wizard, 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!Ended(wizard) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ended = Ended(wizard);
    if (!ended) ::kill(wizard, SIGKILL);
    EXPECT_TRUE(ended);
    const std::string log = testsupport::ReadFile(scratch / "work/WorkArea/channelportal.log");
    EXPECT_TRUE(Contains(log, "has ended; the wizard ends")) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
  }
}

// A wizard that cannot open its channel shows its box and ends with 1, so that
// the engine that started it ends the run as one that did not finish (its
// end without a shut-down message and with exit code 0 is taken as the user's
// own end).
TEST(WizardEndToEndTest, WizardThatCannotOpenItsChannelEndsWithAFailure) {
  testsupport::ScratchFolder scratch;
  wizardtest::MakeWizardFolders(scratch);
  std::filesystem::remove(scratch / "work/dvapp.config");
  testsupport::WriteFile(scratch / "script.txt", "box ok\n");
  testsupport::ProgramRun wizard;
  wizard.program = std::string(QUENMARK_BIN_DIR) + "/brimlake-driven";
  wizard.workingFolder = scratch / "work";
  wizard.environment = {{"CHANNEL_PATH", scratch / "channel/msg"},
                        {"QT_QPA_PLATFORM", "offscreen"},
                        {"TEMP", scratch / "temp"},
                        {"QUENMARK_MACHINE_ROOT", scratch / "machine"},
                        {"QUENMARK_WIZARD_SCRIPT", scratch / "script.txt"},
                        {"QUENMARK_WIZARD_RECORD", scratch / "record.txt"}};
  EXPECT_EQ(1, wizard.Run().exitStatus);
  EXPECT_TRUE(Contains(testsupport::ReadFile(scratch / "record.txt"), "box caption=Core Initialization Failed"))
      << testsupport::ReadFile(scratch / "record.txt");
}

}  // namespace
