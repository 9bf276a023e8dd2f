// A check run in a forked child, for checks that change what the whole
// process may do (its user, its limits) and so must not run in the test's own
// process.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace testsupport {

// True when check returns true in a forked child. *outcome (when given) says
// how a child that did not end with 0 ended: "exit N" or "signal N".
inline bool CheckInChild(const std::function<bool()>& check, std::string* outcome = nullptr) {
  const pid_t child = ::fork();
  if (child < 0) {
    if (outcome != nullptr) *outcome = "cannot fork";
    return false;
  }
  if (child == 0) ::_exit(check() ? 0 : 1);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      if (outcome != nullptr) *outcome = "cannot wait for the child";
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (outcome != nullptr)
    *outcome = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                 : "signal " + std::to_string(WTERMSIG(status));
  return false;
}

}  // namespace testsupport
