// The sample medium as the build makes it runnable (media/CMakeLists.txt puts
// it beside the program folder), for the tests that run the engine on a copy
// of it: they change its configuration and install from it without touching
// the built one.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

inline std::filesystem::path BuiltSampleMedium() {
  return std::filesystem::path(QUENMARK_BIN_DIR).parent_path() / "medium";
}

// Copies the built medium, links as links, to folder, which must not exist yet.
inline void CopySampleMedium(const std::string& folder) {
  std::filesystem::copy(BuiltSampleMedium(), folder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

}  // namespace testsupport
