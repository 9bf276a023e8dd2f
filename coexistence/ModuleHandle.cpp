#include "coexistence/ModuleHandle.h"

namespace coexistence {
namespace {

platform::ModuleHandle g_module = nullptr;

}  // namespace

platform::ModuleHandle ModuleHandle() { return g_module; }

void SetModuleHandle(platform::ModuleHandle module) { g_module = module; }

std::string ModuleFileName() { return platform::ModuleFileName(g_module); }

}  // namespace coexistence
