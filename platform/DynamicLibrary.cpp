#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/LoadedModule.h"
#include "platform/ThisProcess.h"

namespace platform {

std::string SystemLibraryDirectory() {
  std::string dir = GetEnvOr("QUENMARK_SYSTEM_DIR");
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) return ProgramDirectory();
  // The system folder is a full path, as on Windows: libraries are loaded by
  // absolute path only.
  return AbsolutePath(dir);
}

DynamicLibrary::~DynamicLibrary() { Unload(); }

bool DynamicLibrary::Load(const std::string& absolutePath, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  Unload();
  if (absolutePath.empty() || absolutePath[0] != '/') {
    *error = "not an absolute library path: " + absolutePath;
    return false;
  }
  handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    *error = reason != nullptr ? reason : "cannot load " + absolutePath;
    return false;
  }
  return true;
}

void* DynamicLibrary::Symbol(const std::string& name) const {
  if (handle_ == nullptr) return nullptr;
  // dlsym also searches the libraries this one depends on (the C library
  // among them): a name the library does not define would find "exit".
  void* symbol = ::dlsym(handle_, name.c_str());
  struct link_map* map = nullptr;
  if (symbol == nullptr || ::dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  // The library's own dynamic section lies in it, so it names the library.
  const ModuleHandle owner = ModuleContaining(symbol);
  return owner != nullptr && owner == ModuleContaining(map->l_ld) ? symbol : nullptr;
}

void DynamicLibrary::Unload() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace platform
