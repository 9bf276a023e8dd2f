// MsiLibrary: loads the installer runtime at run time for one version query
// and calls its MsiGetProductInfoA by name, so that the engine does not link
// the runtime (as it loads the installer library of the system on Windows).
#pragma once

#include "platform/DynamicLibrary.h"

class MsiLibrary {
 public:
  // Characters of the value buffer that getProductInfo fills.
  static const int kValueBufferSize = 260;

  MsiLibrary() = default;
  ~MsiLibrary() { unload(); }
  MsiLibrary(const MsiLibrary&) = delete;
  MsiLibrary& operator=(const MsiLibrary&) = delete;

  // 0 loaded; -1 the system folder is unknown or its path is longer than 260
  // characters; -2 the runtime library is missing there or is a folder; -3 it
  // cannot be loaded.
  int load();
  // Asks MsiGetProductInfoA for property of the product into value (a buffer of
  // kValueBufferSize characters). 0 success; -4 the runtime has no such entry
  // point (or nothing is loaded); -5 the call failed.
  int getProductInfo(const char* productCode, const char* property, char* value);
  // Frees the runtime when it is loaded.
  void unload();

 private:
  platform::DynamicLibrary module;
};
