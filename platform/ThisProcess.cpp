#include "ThisProcess.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>

#include "FileSystem.h"

namespace platform {

std::string ProgramPath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string ProgramDirectory() { return DirectoryOf(ProgramPath()); }

namespace {

// The id is asked for with every message sent: it is read from the system
// once, and again in the child of a fork.
std::atomic<int> knownProcessId{0};

void ForgetProcessId() { knownProcessId.store(0, std::memory_order_relaxed); }

}  // namespace

int ProcessId() {
  int id = knownProcessId.load(std::memory_order_relaxed);
  if (id != 0) return id;
  static const bool forgottenInForks = ::pthread_atfork(nullptr, nullptr, &ForgetProcessId) == 0;
  id = static_cast<int>(::getpid());
  if (forgottenInForks) knownProcessId.store(id, std::memory_order_relaxed);
  return id;
}

int ParentProcessId() { return static_cast<int>(::getppid()); }

}  // namespace platform
