/*
 * Maps the machine text that uname reports to the name Windows gives that processor family. The
 * architecture questions are answered from the Windows environment variables first, and this
 * mapping is used only when PROCESSOR_ARCHITECTURE is not set.
 */
#include "platform/ProcessorArchitecture.h"

#include <sys/utsname.h>

#include "platform/Environment.h"
#include "platform/TextCase.h"

namespace platform {

const char* const kZr64ArchitectureName = "IA64";
const char* const kX64ArchitectureName = "AMD64";
const char* const kX86ArchitectureName = "x86";

namespace {

std::string UnameMachine() {
  struct utsname name {};
  // A failed uname gives "", which then reaches WindowsArchitectureName as an unknown machine
  // text.
  if (::uname(&name) != 0) return std::string();
  return name.machine;
}

}  // namespace

std::string WindowsArchitectureName(const std::string& unameMachine) {
  const std::string machine = AsciiLowerText(unameMachine);  // ASCII names, alike in every locale
  if (machine == "x86_64" || machine == "amd64") return kX64ArchitectureName;
  if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686" || machine == "x86") {
    return kX86ArchitectureName;
  }
  if (machine == "ia64") return kZr64ArchitectureName;
  if (machine == "aarch64" || machine == "arm64") return "ARM64";
  // Unknown machine texts pass through upper-cased, so "riscv64" gives "RISCV64".
  return AsciiUpperText(unameMachine);
}

std::string ProcessorArchitecture() {
  std::string value;
  if (GetEnv("PROCESSOR_ARCHITECTURE", &value)) return value;
  return WindowsArchitectureName(UnameMachine());
}

std::string ProcessorArchitectureOfHost() { return GetEnvOr("PROCESSOR_ARCHITEW6432"); }

}  // namespace platform
