// The current directory changed for the length of one scope and restored at
// its end, so that a later test in the same process starts where it expects.
#pragma once

#include <filesystem>

namespace testsupport {

class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentDirectory() {
    std::error_code ignored;  // a folder gone by now leaves the test where it is
    std::filesystem::current_path(previous_, ignored);
  }
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace testsupport
