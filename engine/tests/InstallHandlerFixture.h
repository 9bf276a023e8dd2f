// A fixture for the installer tests: a machine-state root, a TEMP folder, a
// global log and a medium of their own in a fresh scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/LogFile.h"
#include "engine/CInstallHandler.h"
#include "platform/FileSystem.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

class InstallHandlerTest : public ::testing::Test {
 protected:
  static std::string BinProgram(const std::string& name) { return std::string(QUENMARK_BIN_DIR) + "/" + name; }
  static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

  void SetUp() override {
    platform::CreateDirectories(scratch / "machine");
    platform::CreateDirectories(scratch / "temp");
    platform::CreateDirectories(scratch / "media");
    environment.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    environment.Set("TEMP", scratch / "temp");
    globalLog.Open((scratch / "engine.log").c_str(), 0, false);
  }

  // The media directory as the engine holds it: with its trailing separator.
  std::string MediaDirectory() const { return (scratch / "media") + "/"; }

  // Places the test installer on the medium under a relative path.
  void PutInstallerOnMedium(const std::string& relativePath) {
    std::string path = scratch / ("media/" + relativePath);
    platform::CreateDirectories(platform::DirectoryOf(path));
    std::filesystem::create_symlink(BinProgram("test-installer"), path);
  }

  std::string LogText() const { return testsupport::ReadFile(scratch / "engine.log"); }
  bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }

  testsupport::ScratchFolder scratch;
  // Restores TEMP after the test, whose folder goes with the scratch folder:
  // the next test's scratch folder is made below the temporary folder.
  testsupport::ScopedEnvironment environment;
  CInstallHandler handler;
};
