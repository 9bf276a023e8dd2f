#include "platform/LoadedModule.h"

#include <dlfcn.h>

#include "platform/FileSystem.h"

namespace platform {

ModuleHandle ModuleContaining(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::string ModuleFileName(ModuleHandle module) {
  Dl_info info{};
  if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0' ||
      info.dli_fbase != module) {
    return std::string();
  }
  // The loader keeps the name the library was opened by; a relative one is
  // made absolute so that another process can load the same file.
  return FullPath(info.dli_fname);
}

}  // namespace platform
