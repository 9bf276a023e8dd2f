// The temporary directory (Windows: GetTempPath): TEMP, else TMPDIR, else a
// private per-user folder created with mode 0700 whose owner is checked.
#pragma once
#include <string>

namespace platform {

// The temporary directory without a trailing separator; "" when no safe one exists.
std::string TempDirectory();

}  // namespace platform
