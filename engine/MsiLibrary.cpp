#include "engine/MsiLibrary.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/LogFile.h"
#include "platform/FileSystem.h"
#include "platform/installer/MsiProducts.h"

namespace {

// The runtime's file name in the system folder.
const char kRuntimeFileName[] = "libqmsi.so";
const std::size_t kMaxSystemFolderLength = 260;

// The runtime's own declaration gives the type; nothing of it is linked.
using MsiGetProductInfoAFunction = decltype(&MsiGetProductInfoA);

}  // namespace

int MsiLibrary::load() {
  unload();
  std::string folder = platform::SystemLibraryDirectory();
  // The folder or file is named, so that a log read later says which runtime
  // is missing and where it was looked for.
  if (folder.empty() || folder.size() > kMaxSystemFolderLength) {
    globalLog.WriteLine(CountedString("\r\nMsiLibrary::load() - the system folder is unknown or longer than ") +
                            CountedString(static_cast<int>(kMaxSystemFolderLength)) + " characters: " + folder.c_str(),
                        true);
    return -1;
  }
  std::string path = platform::JoinPath(folder, kRuntimeFileName);
  if (platform::IsAbsent(path) || platform::IsDirectory(path)) {
    globalLog.WriteLine(CountedString("\r\nMsiLibrary::load() - the installer runtime is missing: ") + path.c_str(),
                        true);
    return -2;
  }
  // A look that fails other than "no such file" (an I/O error, a share that
  // dropped) does not mean the runtime is missing: the log gives the reason.
  if (!platform::PathExists(path)) {
    const int lookError = errno;  // of that look, before the log line is built
    globalLog.WriteLine(CountedString("\r\nMsiLibrary::load() - the installer runtime cannot be examined (") +
                            std::strerror(lookError) + "): " + path.c_str(),
                        true);
    return -2;
  }
  std::string error;
  if (!module.Load(path, &error)) {
    globalLog.WriteLine(CountedString("\r\nMsiLibrary::load() - ") + error.c_str(), true);
    return -3;
  }
  return 0;
}

int MsiLibrary::getProductInfo(const char* productCode, const char* property, char* value) {
  auto function = reinterpret_cast<MsiGetProductInfoAFunction>(module.Symbol("MsiGetProductInfoA"));
  if (function == nullptr) return -4;
  DWORD length = kValueBufferSize;
  return function(productCode, property, value, &length) == ERROR_SUCCESS ? 0 : -5;
}

void MsiLibrary::unload() { module.Unload(); }
