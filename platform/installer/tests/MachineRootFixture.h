// A fresh machine-state root (and TEMP) for each test, removed afterwards, so
// that tests running in parallel never share installed state.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

class MachineRootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* temp = std::getenv("TEMP");
    hadTemp_ = temp != nullptr;
    if (hadTemp_) oldTemp_ = temp;
    std::filesystem::create_directory(ScratchFolder());
    ::setenv("QUENMARK_MACHINE_ROOT", MachineRoot().c_str(), 1);
    ::setenv("TEMP", ScratchFolder().c_str(), 1);
  }

  // TEMP goes back to what it was: the scratch folder is gone after this test,
  // and the next test of the same program makes its own from TEMP.
  void TearDown() override {
    if (hadTemp_)
      ::setenv("TEMP", oldTemp_.c_str(), 1);
    else
      ::unsetenv("TEMP");
  }

  std::string MachineRoot() const { return scratch_ / "machine"; }
  std::string StoreFolder() const { return MachineRoot() + "/installer"; }
  std::string ScratchFolder() const { return scratch_ / "temp"; }

  // Runs a program from the build's program folder with this process's
  // environment; its exit status, or -1 when it did not exit normally.
  static int RunTool(const std::string& name, const std::vector<std::string>& args) {
    testsupport::ProgramRun run;
    run.program = std::string(QUENMARK_BIN_DIR) + "/" + name;
    run.arguments = args;
    return run.Run().exitStatus;
  }

 private:
  testsupport::ScratchFolder scratch_;
  bool hadTemp_ = false;
  std::string oldTemp_;
};

using testsupport::ReadFile;
