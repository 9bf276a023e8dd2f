// A fresh machine-state root (and TEMP) for each test, removed afterwards, so
// that tests running in parallel never share installed state.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

class MachineRootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(ScratchFolder());
    environment_.Set("QUENMARK_MACHINE_ROOT", MachineRoot());
    environment_.Set("TEMP", ScratchFolder());
  }

  std::string MachineRoot() const { return scratch_ / "machine"; }
  std::string StoreFolder() const { return MachineRoot() + "/installer"; }
  std::string ScratchFolder() const { return scratch_ / "temp"; }

  // Runs work(0) to work(count - 1) at once, each in a process of its own
  // (forked, so each sees this test's machine root); a worker that returns
  // false or does not end normally fails the test.
  static void RunWorkersAtOnce(int count, const std::function<bool(int)>& work) {
    std::vector<pid_t> children;
    for (int worker = 0; worker < count; ++worker) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) ::_exit(work(worker) ? 0 : 1);
      children.push_back(pid);
    }
    for (std::size_t worker = 0; worker < children.size(); ++worker) {
      int status = 0;
      ASSERT_EQ(children[worker], ::waitpid(children[worker], &status, 0));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker " << worker;
    }
  }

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
  // Declared after the scratch folder, so TEMP is back to what it was before
  // the folder goes, and the next test of the same program makes its own.
  testsupport::ScopedEnvironment environment_;
};

using testsupport::ReadFile;
