// A fresh machine-state root (and TEMP) for each test, removed afterwards, so
// that tests running in parallel never share installed state.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/ScratchFolderFixture.h"

class MachineRootFixture : public ScratchFolderFixture {
 protected:
  void SetUp() override {
    ScratchFolderFixture::SetUp();
    std::filesystem::create_directory(ScratchFolder());
    ::setenv("QUENMARK_MACHINE_ROOT", MachineRoot().c_str(), 1);
    ::setenv("TEMP", ScratchFolder().c_str(), 1);
  }

  std::string MachineRoot() const { return Path("machine"); }
  std::string StoreFolder() const { return MachineRoot() + "/installer"; }
  std::string ScratchFolder() const { return Path("temp"); }

  // Runs a program from the build's program folder with the given arguments and
  // this process's environment; its exit status, or -1 when it did not exit normally.
  static int RunTool(const std::string& name, const std::vector<std::string>& args) {
    const std::string program = std::string(QUENMARK_BIN_DIR) + "/" + name;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};
