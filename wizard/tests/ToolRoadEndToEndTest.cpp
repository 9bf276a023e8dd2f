// The tool road with the real engine, the wizard's screens answered by script
// and the sample medium: which tools the screen offers, what is installed and
// saved, the error screen, Back, and the finish screen's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SampleMediumCodes.h"
#include "tests/support/ScratchFolder.h"
#include "wizard/tests/Contains.h"
#include "wizard/tests/EngineOnMedium.h"

namespace {

using wizardtest::Contains;
using wizardtest::EngineOnMedium;

using testsupport::kAgentCode;
using testsupport::kAnalyzerCode;
using testsupport::kDesignerCode;
using testsupport::kProfilerCode;
using testsupport::kStudioCode;

const char kWelcomeTitle[] = "title=Thank you for your interest in Quenmark";

// Every product of the run, none installed.
void ExpectNothingInstalled(const EngineOnMedium& run) {
  for (const char* code : {kStudioCode, kAnalyzerCode, kProfilerCode, kAgentCode, kDesignerCode})
    EXPECT_FALSE(run.Installed(code)) << code;
}

TEST(ToolRoadEndToEndTest, ChosenToolsAreInstalledAndSavedThenTheFinishScreenFollows) {
  EngineOnMedium run("tool-road-install");
  const std::string out = run.Folder("out");
  ASSERT_EQ(0, run.Run("screen 103 next\n"
                       "screen 108 check 1 Install Quenmark Server Agent; next\n"
                       "save " + out + "/QuenmarkSamples.txt\n"
                       "screen 103 finish\n"))
      << run.EngineLog();
  const std::vector<std::string> screens = run.Recorded("screen ");
  ASSERT_EQ(3u, screens.size()) << run.RecordText();
  EXPECT_TRUE(Contains(screens[0], "screen 103 ") && Contains(screens[0], kWelcomeTitle)) << screens[0];
  EXPECT_TRUE(Contains(screens[0], "next=1:&Next > back=0 cancel=1")) << screens[0];
  EXPECT_TRUE(Contains(screens[1], "screen 108 caption=Quenmark Studio next=1:&Next > back=1 cancel=1")) << screens[1];
  EXPECT_TRUE(Contains(screens[2], "screen 103 caption=Quenmark Studio next=1:&Finish back=0 cancel=0")) << screens[2];
  EXPECT_TRUE(Contains(screens[2], "title=Installation is complete")) << screens[2];

  // The ZR-64 tool is not offered on this (x86-64) machine.
  EXPECT_EQ(1u, run.Recorded("no tree item Install Quenmark Server Agent").size()) << run.RecordText();
  const std::vector<std::string> saves = run.Recorded("save ");
  ASSERT_EQ(1u, saves.size());
  EXPECT_TRUE(Contains(saves[0], "title=Specify directory to save QuenmarkSamples.txt file=QuenmarkSamples.txt")) << saves[0];

  EXPECT_TRUE(run.Installed(kAnalyzerCode));
  EXPECT_TRUE(run.Installed(kProfilerCode));
  EXPECT_FALSE(run.Installed(kAgentCode));
  EXPECT_FALSE(run.Installed(kStudioCode));  // a product with tools is not installed itself
  const std::string saved = testsupport::ReadFile(out + "/QuenmarkSamples.txt");
  EXPECT_FALSE(saved.empty());
  EXPECT_EQ(testsupport::ReadFile(run.Medium() + "/tools/QuenmarkSamples.txt"), saved);
}

TEST(ToolRoadEndToEndTest, NothingCheckedAndConfirmedEndsWithNoActionTaken) {
  EngineOnMedium run("tool-road-none");
  // The first Next is answered No (the screen stays), the second Yes.
  ASSERT_EQ(0, run.Run("screen 103 next\n"
                       "screen 108 check 0 Install Quenmark Analyzer; check 0 Install Quenmark Profiler; "
                       "check 0 Save Quenmark Samples; next; next\n"
                       "box no\n"
                       "box yes\n"
                       "screen 103 finish\n"))
      << run.EngineLog();
  const std::vector<std::string> boxes = run.Recorded("box ");
  ASSERT_EQ(2u, boxes.size()) << run.RecordText();
  for (const std::string& box : boxes) {
    EXPECT_TRUE(Contains(box, "box caption=Are you sure? text=You have not installed any of the available tools.\\nWould "
                         "you like to proceed? flags=0x24"))
        << box;
  }
  EXPECT_TRUE(Contains(boxes[0], "answer=7"));
  EXPECT_TRUE(Contains(boxes[1], "answer=6"));
  const std::vector<std::string> screens = run.Recorded("screen ");
  ASSERT_EQ(3u, screens.size()) << run.RecordText();
  EXPECT_TRUE(Contains(screens[2], "screen 103 ") && Contains(screens[2], "title=No action taken")) << screens[2];
  EXPECT_TRUE(run.Recorded("save ").empty());
  ExpectNothingInstalled(run);
}

TEST(ToolRoadEndToEndTest, FailingToolInstallerShowsTheErrorScreenAndBackGoesOn) {
  EngineOnMedium run("tool-road-error");
  ASSERT_TRUE(run.EditMedia("<Installer>Msiexec /qn /i ..\\products\\analyzer.msi</Installer>",
                            "<Installer>bin/no-such-installer /q</Installer>"));
  ASSERT_EQ(0, run.Run("screen 103 next\n"
                       "screen 108 check 0 Install Quenmark Profiler; check 0 Save Quenmark Samples; next\n"
                       "screen 107 back\n"
                       "screen 103 finish\n"))
      << run.EngineLog();
  const std::vector<std::string> screens = run.Recorded("screen ");
  ASSERT_EQ(4u, screens.size()) << run.RecordText();
  EXPECT_TRUE(Contains(screens[2], "screen 107 caption=Quenmark Studio next=0:&Next > back=1 cancel=1 title=Install has exited"))
      << screens[2];
  // The chosen tool was answered; the tool loop ends with the finish screen.
  EXPECT_TRUE(Contains(screens[3], "screen 103 ") && Contains(screens[3], "next=1:&Finish")) << screens[3];
  EXPECT_TRUE(run.Recorded("unexpected").empty()) << run.RecordText();
  ExpectNothingInstalled(run);
}

TEST(ToolRoadEndToEndTest, FailingProductInstallerShowsTheErrorScreenThenTheWelcomeScreenAgain) {
  EngineOnMedium run("product-road-error");
  // The product without tools first, with an installer that cannot start.
  ASSERT_TRUE(run.PutProductFirst("QMDESIGNER"));
  ASSERT_TRUE(run.EditMedia("<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>",
                            "<Installer>bin/no-such-installer /q</Installer>"));
  ASSERT_EQ(0, run.Run("screen 103 next\n"
                       "screen 107 back\n"
                       "screen 103 cancel\n"
                       "box yes\n"))
      << run.EngineLog();
  const std::vector<std::string> screens = run.Recorded("screen ");
  ASSERT_EQ(3u, screens.size()) << run.RecordText();
  EXPECT_TRUE(Contains(screens[0], "caption=Trelliswing")) << screens[0];
  EXPECT_TRUE(Contains(screens[1], "screen 107 caption=Quenmark Designer") && Contains(screens[1], "title=Install has exited"))
      << screens[1];
  EXPECT_TRUE(Contains(screens[2], "screen 103 ") && Contains(screens[2], kWelcomeTitle) && Contains(screens[2], "next=1:&Next >"))
      << screens[2];
  const std::vector<std::string> boxes = run.Recorded("box ");
  ASSERT_EQ(1u, boxes.size());
  EXPECT_TRUE(Contains(boxes[0], "box caption=Trelliswing text=Are you sure you want to close the Trelliswing? flags=0x124 "
                            "answer=6"))
      << boxes[0];
  ExpectNothingInstalled(run);
}

TEST(ToolRoadEndToEndTest, BackOnTheToolScreenGivesTheWelcomeScreenAndTheToolsAgain) {
  EngineOnMedium run("tool-road-back");
  ASSERT_EQ(0, run.Run("screen 103 next\n"
                       "screen 108 check 0 Install Quenmark Analyzer; back\n"
                       "screen 103 next\n"
                       "screen 108 cancel\n"
                       "box yes\n"))
      << run.EngineLog();
  const std::vector<std::string> screens = run.Recorded("screen ");
  ASSERT_EQ(4u, screens.size()) << run.RecordText();
  EXPECT_TRUE(Contains(screens[0], "screen 103 "));
  EXPECT_TRUE(Contains(screens[1], "screen 108 "));
  EXPECT_TRUE(Contains(screens[2], "screen 103 ") && Contains(screens[2], kWelcomeTitle)) << screens[2];
  EXPECT_TRUE(Contains(screens[3], "screen 108 "));
  EXPECT_TRUE(run.Recorded("unexpected").empty()) << run.RecordText();
  ExpectNothingInstalled(run);
}

}  // namespace
