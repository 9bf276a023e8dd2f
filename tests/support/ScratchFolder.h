// A fresh temporary folder for one test, removed with everything in it when
// the test ends. Tests run in parallel, so no two of them share a path.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
      std::ostringstream name;
      name << "quenmark-test-" << std::hex << random();
      std::filesystem::path candidate = std::filesystem::temp_directory_path() / name.str();
      if (std::filesystem::create_directory(candidate)) {
        root = candidate;
        break;
      }
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return root; }
  std::string operator/(const std::string& name) const { return (root / name).string(); }

 private:
  std::filesystem::path root;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Throws when the file cannot be written, so that a test whose fixture did
// not land fails at that line instead of later, on what it did not change.
inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) throw std::runtime_error("the test cannot write " + path);
}

}  // namespace testsupport
