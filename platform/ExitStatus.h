// How a Windows exit code leaves a POSIX process: a process status holds 8
// bits, so a negative or large code leaves as its low 8 bits (-1 gives 255).
#pragma once

namespace platform {

int ExitStatusOf(int windowsCode);

}  // namespace platform
