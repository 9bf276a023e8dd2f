// The processor architecture as Windows names it (Windows: the environment
// variables PROCESSOR_ARCHITECTURE and PROCESSOR_ARCHITEW6432).
#pragma once
#include <string>

namespace platform {

// The Windows name of the 64-bit processor family that the engine calls ZR-64.
extern const char* const kZr64ArchitectureName;  // "IA64"
// The Windows name of the 64-bit x86 family (ZR64X).
extern const char* const kX64ArchitectureName;  // "AMD64"
// The Windows name of the 32-bit x86 family (ZR-32).
extern const char* const kX86ArchitectureName;  // "x86"

// "PROCESSOR_ARCHITECTURE"; when it is not set, the Windows name of the
// machine that uname reports (WindowsArchitectureName).
std::string ProcessorArchitecture();
// "PROCESSOR_ARCHITEW6432" (set on Windows only for a 32-bit process on a
// 64-bit system); "" when it is not set.
std::string ProcessorArchitectureOfHost();
// The Windows name of a uname machine text: x86_64 and amd64 give "AMD64",
// i386 to i686 and x86 give "x86", ia64 gives "IA64", aarch64 and arm64 give
// "ARM64"; anything else is given back upper-cased.
std::string WindowsArchitectureName(const std::string& unameMachine);

}  // namespace platform
