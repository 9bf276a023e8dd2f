// The handle of this library, kept from the moment it is loaded, so that the
// checks can name the library's own file (to start it again in another process).
#pragma once

#include <string>

#include "platform/LoadedModule.h"

namespace coexistence {

// The library's module handle; null until the library entry has run.
platform::ModuleHandle ModuleHandle();
void SetModuleHandle(platform::ModuleHandle module);

// The absolute path of the library's file; "" when the handle is not known.
std::string ModuleFileName();

}  // namespace coexistence
