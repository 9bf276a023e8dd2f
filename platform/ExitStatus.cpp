#include "ExitStatus.h"

namespace platform {

int ExitStatusOf(int windowsCode) { return static_cast<int>(static_cast<unsigned>(windowsCode) & 0xFFu); }

}  // namespace platform
