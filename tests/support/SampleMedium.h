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

// Copies a medium, links as links, to folder, which must not exist yet. The
// copy is the caller's to change: its files are made writable by their owner,
// as the build's medium need not be (its files keep the mode of the sources
// they were copied from, read-only in a read-only source tree).
inline void CopyMedium(const std::filesystem::path& medium, const std::string& folder) {
  namespace fs = std::filesystem;
  fs::copy(medium, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
}

// Copies the built medium (see CopyMedium).
inline void CopySampleMedium(const std::string& folder) { CopyMedium(BuiltSampleMedium(), folder); }

}  // namespace testsupport
