// Facts about the running process.
#pragma once
#include <string>

namespace platform {

// Full path of the running program's file (Windows: its module file name).
std::string ProgramPath();
// Folder of the running program, without a trailing separator.
std::string ProgramDirectory();
int ProcessId();

}  // namespace platform
