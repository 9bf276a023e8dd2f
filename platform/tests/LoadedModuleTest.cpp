// The file of the loaded module that holds a piece of code.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "platform/LoadedModule.h"

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : "";
}

int CodeOfThisProgram() { return 1; }

TEST(LoadedModuleTest, CodeOfTheProgramIsInTheProgramsFile) {
  platform::ModuleHandle module = platform::ModuleContaining(reinterpret_cast<const void*>(&CodeOfThisProgram));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(platform::ModuleFileName(module), RealPath("/proc/self/exe"));
}

TEST(LoadedModuleTest, CodeOfALibraryIsInTheLibrarysFile) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(&std::printf), &info), 0);
  platform::ModuleHandle module = platform::ModuleContaining(reinterpret_cast<const void*>(&std::printf));
  EXPECT_EQ(module, info.dli_fbase);
  const std::string file = platform::ModuleFileName(module);
  EXPECT_EQ(file, RealPath(info.dli_fname));
  EXPECT_EQ(file.front(), '/');
  EXPECT_NE(platform::ModuleContaining(reinterpret_cast<const void*>(&CodeOfThisProgram)), module);
}

TEST(LoadedModuleTest, NoModuleHasNoFile) {
  EXPECT_EQ(platform::ModuleContaining(nullptr), nullptr);
  EXPECT_EQ(platform::ModuleFileName(nullptr), "");
  int onTheStack = 0;
  EXPECT_EQ(platform::ModuleContaining(&onTheStack), nullptr);
  // An address inside a module that is not where it starts names no module.
  const char* inside = static_cast<const char*>(
      platform::ModuleContaining(reinterpret_cast<const void*>(&CodeOfThisProgram))) + 16;
  EXPECT_EQ(platform::ModuleFileName(inside), "");
}

}  // namespace
