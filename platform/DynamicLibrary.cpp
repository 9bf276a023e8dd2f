#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Environment.h"
#include "platform/FileDescriptor.h"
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

namespace {

std::string MemoryFilePath(int fd) { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd); }

int NameTaken(struct dl_phdr_info* info, size_t, void* path) {
  return info->dlpi_name != nullptr && *static_cast<const std::string*>(path) == info->dlpi_name ? 1 : 0;
}

// The loader answers a name it has loaded before with that library, without
// opening the file: a library that stayed loaded after its memory file was
// closed (one that cannot be unloaded, or that another handle holds) would
// be given in place of a new one opened under the same descriptor number.
// The descriptor moves to a number whose name no loaded library has; -1 when
// none is left (the descriptor is closed then) or fd already was.
int UnusedMemoryFile(int fd) {
  while (fd >= 0) {
    std::string path = MemoryFilePath(fd);
    if (::dl_iterate_phdr(NameTaken, &path) == 0) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
    ::close(fd);
    if (moved < 0) return -1;
    fd = moved;
  }
  return fd;
}

}  // namespace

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

bool DynamicLibrary::LoadFromMemory(const std::string& bytes, const std::string& name, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  Unload();
  FileDescriptor file(UnusedMemoryFile(::memfd_create(name.c_str(), MFD_CLOEXEC)));
  if (file.get() < 0) {
    *error = std::string("cannot make a file in memory: ") + std::strerror(errno);
    return false;
  }
  if (!WriteAll(file.get(), bytes.data(), bytes.size())) {
    *error = std::string("cannot write the file in memory: ") + std::strerror(errno);
    return false;
  }
  // The descriptor's name is an absolute path for as long as it stays open,
  // which it does until the library is unloaded. It names this process, not
  // "self": a program that this one starts can load the library by the name
  // it was loaded under (a dependency question loads the asking library).
  if (!Load(MemoryFilePath(file.get()), error)) return false;
  memoryFile_ = file.release();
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
  if (memoryFile_ >= 0) ::close(memoryFile_);
  memoryFile_ = -1;
}

}  // namespace platform
