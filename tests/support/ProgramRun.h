// Runs a built program for a test: its arguments, extra environment variables,
// working folder and standard input are given; its standard output and exit
// status come back. Test code only; the product starts processes through the
// platform layer.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProgramResult {
  int exitStatus = -1;  // the process's 8-bit status; -1 when it did not exit normally
  std::string output;   // standard output
};

struct ProgramRun {
  std::string program;
  std::vector<std::string> arguments;                   // argv[1] onward
  std::map<std::string, std::string> environment;      // set in the child
  std::vector<std::string> unsetEnvironment;            // removed in the child
  std::string workingFolder;                            // "" keeps the test's own
  std::string input;                                    // written to standard input, then closed
  std::string argv0;                                    // "" uses program

  ProgramResult Run() const {
    ProgramResult result;
    // A child that ends without reading its input must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    int out[2];
    int in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return result;
    pid_t child = ::fork();
    if (child == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[0]);
      ::close(in[1]);
      ::close(out[0]);
      ::close(out[1]);
      ExecInChild();
    }
    ::close(in[0]);
    ::close(out[1]);
    if (!input.empty()) {
      ssize_t ignored = ::write(in[1], input.data(), input.size());
      (void)ignored;
    }
    ::close(in[1]);
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
  }

  // Starts the program and returns at once: its standard input and output are
  // /dev/null (input is not used), and the caller waits for it (or ends it).
  // -1 when it cannot be started.
  pid_t Start() const {
    const pid_t child = ::fork();
    if (child == 0) {
      const int quiet = ::open("/dev/null", O_RDWR);
      if (quiet < 0 || ::dup2(quiet, 0) < 0 || ::dup2(quiet, 1) < 0) ::_exit(126);
      ExecInChild();
    }
    return child;
  }

 private:
  // In the forked child: the environment, the working folder, then the program.
  [[noreturn]] void ExecInChild() const {
    for (const std::string& name : unsetEnvironment) ::unsetenv(name.c_str());
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    std::string first = argv0.empty() ? program : argv0;
    argv.push_back(const_cast<char*>(first.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(127);
  }
};

}  // namespace testsupport
