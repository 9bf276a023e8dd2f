// The temporary directory (Windows: GetTempPath): TEMP, else TMPDIR (either
// taken from the current directory when relative), else a private per-user
// folder created with mode 0700 whose owner is checked.
#pragma once
#include <string>

namespace platform {

// The temporary directory without a trailing separator; "" when no safe one exists.
std::string TempDirectory();
// The private per-user folder that TempDirectory falls back on
// ("/tmp/quenmark-<uid>", made 0700 when missing, its owner checked), whatever
// TEMP says; "" when it belongs to someone else or others may write into it.
std::string UserPrivateTempFolder();

}  // namespace platform
