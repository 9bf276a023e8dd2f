// Loaded libraries as the code inside them sees them (Windows: the module
// handle a library receives at load, GetModuleFileName).
#pragma once
#include <string>

namespace platform {

// A loaded library or program, named by the address it is loaded at.
using ModuleHandle = const void*;

// The loaded module whose code or data holds address; null when none does.
ModuleHandle ModuleContaining(const void* address);

// The file the module was loaded from, as an absolute path; "" for a null or
// unknown module.
std::string ModuleFileName(ModuleHandle module);

}  // namespace platform
