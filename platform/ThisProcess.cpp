#include "ThisProcess.h"

#include <unistd.h>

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

int ProcessId() { return static_cast<int>(::getpid()); }

int ParentProcessId() { return static_cast<int>(::getppid()); }

}  // namespace platform
