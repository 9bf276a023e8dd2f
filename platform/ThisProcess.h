// Facts about the running process.
#pragma once
#include <string>

namespace platform {

// Full path of the running program's file (Windows: its module file name).
std::string ProgramPath();
// Folder of the running program, without a trailing separator.
std::string ProgramDirectory();
int ProcessId();
// The id of the process that started this one, as it is now: when that
// process ends, the system hands its children to another, so the id changes.
int ParentProcessId();

}  // namespace platform
