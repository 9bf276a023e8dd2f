// What the wizard's tests share: the Qt application, a working directory of
// their own holding "dvapp.config", a channel root whose "msg" folder the
// wizard and a stand-in engine end use, and the scripted modal driver.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/ChannelPortal.h"
#include "common/LogFile.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"
#include "wizard/ModalDriver.h"
#include "wizard/tests/Contains.h"
#include "wizard/tests/ScreenCapture.h"
#include "wizard/tests/ScriptedModalDriver.h"

namespace wizardtest {

// The folders a wizard runs with under root: "channel/msg", the channel's
// message folder, and "work", its working directory, holding "dvapp.config"
// and the "WorkArea" its logs go to.
inline void MakeWizardFolders(const testsupport::ScratchFolder& root) {
  std::filesystem::create_directories(root.Path() / "channel/msg");
  std::filesystem::create_directories(root.Path() / "work/WorkArea");
  testsupport::WriteFile(root / "work/dvapp.config", testsupport::PlainConfigFile());
}

class WizardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    screentest::Application();
    MakeWizardFolders(scratch);
    inWork.emplace(scratch.Path() / "work");
    environment.Set("TEMP", scratch / "temp");
    environment.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    // The test's own log, so that its lines can be checked.
    globalLog.Open((scratch / "work/WorkArea/wizard.log").c_str(), 0, false);
  }
  void TearDown() override {
    SetModalDriver(nullptr);
    inWork.reset();
  }

  // The folder that holds "msg" (what the wizard's adapter is opened on).
  std::string ChannelRoot() const { return scratch / "channel"; }
  std::string WorkFolder() const { return scratch / "work"; }
  std::string LogText() const { return testsupport::ReadFile(scratch / "work/WorkArea/wizard.log"); }

  // The scripted driver answers every screen, box and save dialog from now on.
  ScriptedModalDriver& Drive(const std::string& script) {
    driver = std::make_unique<ScriptedModalDriver>(QString::fromStdString(script));
    SetModalDriver(driver.get());
    return *driver;
  }
  std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    if (driver)
      for (const QString& line : driver->Record()) lines.push_back(line.toStdString());
    return lines;
  }

  // The engine's end of the channel, opened on first use.
  ChannelPortal& Engine() {
    if (!engineOpen) {
      EXPECT_GE(engine.Init(testsupport::CoreConfiguration(ChannelRoot()).c_str(), WorkFolder().c_str()), 0);
      engineOpen = true;
    }
    return engine;
  }
  // Sends a request body (without the wrapper) from the engine to the wizard.
  void SendToWizard(const std::string& body) {
    ASSERT_GE(Engine().SendChannelMessage(testsupport::Body(body).c_str(), "0", "DrovanquistGUI", "UI", "Request",
                                          false),
              0);
  }
  // The next message at the engine's end; "" when none comes within the wait.
  std::string ReceiveAtEngine(int waitMilliseconds = 3000) {
    std::vector<char> buffer(256);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (std::chrono::steady_clock::now() < end) {
      const int n = Engine().ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
      if (n > static_cast<int>(buffer.size())) {
        buffer.assign(static_cast<std::size_t>(n), '\0');
        continue;
      }
      if (n > 0) return std::string(buffer.data());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::string();
  }

  testsupport::ScratchFolder scratch;
  testsupport::ScopedEnvironment environment;
  std::unique_ptr<ScriptedModalDriver> driver;

 private:
  std::optional<testsupport::ScopedCurrentDirectory> inWork;
  ChannelPortal engine;
  bool engineOpen = false;
};

}  // namespace wizardtest
