// Libraries loaded at run time (Windows: GetSystemDirectory, LoadLibrary,
// GetProcAddress, FreeLibrary).
#pragma once
#include <string>

namespace platform {

// The folder that stands for the Windows system folder, which holds the
// libraries of the installer runtime: QUENMARK_SYSTEM_DIR when set and not
// empty, else the running program's own folder (every program and library of
// the build lands in one folder). Without a trailing separator.
std::string SystemLibraryDirectory();

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();  // unloads
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library file at an absolute path (never searched for by name,
  // so that no other library of the same name can be picked up). False with a
  // reason in *error when it cannot be loaded.
  bool Load(const std::string& absolutePath, std::string* error);
  // Loads a library from its bytes, kept in an anonymous file in memory for as
  // long as the library stays loaded: for bytes whose file cannot be mapped to
  // run (a temporary folder on a file system mounted "noexec"). name only
  // labels that memory file. False with a reason in *error.
  bool LoadFromMemory(const std::string& bytes, const std::string& name, std::string* error);
  bool IsLoaded() const { return handle_ != nullptr; }
  // The address of a symbol the library itself exports; null when it is
  // missing or nothing is loaded. Symbols of the libraries it depends on are
  // not its own (as GetProcAddress looks only at the module's exports).
  void* Symbol(const std::string& name) const;
  void Unload();

 private:
  void* handle_ = nullptr;
  int memoryFile_ = -1;  // the anonymous file LoadFromMemory loaded, else -1
};

}  // namespace platform
