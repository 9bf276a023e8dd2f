// The processor architecture: the environment's value when it is set, else the
// Windows name of the machine that uname reports.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

#include "platform/Environment.h"
#include "platform/ProcessorArchitecture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedLocale.h"

namespace {

using testsupport::ScopedEnvironment;

// The locale only labels failure messages. The mapping itself is called the same way every time.
void ExpectWindowsNamesOfUnameMachines(const char* locale) {
  // Several uname names share one Windows name. For example x86_64 and amd64 both give AMD64, and
  // every i?86 gives x86. An empty machine name gives an empty result.
  const struct {
    const char* machine;
    const char* windowsName;
  } cases[] = {
      {"x86_64", "AMD64"}, {"amd64", "AMD64"}, {"i686", "x86"},   {"i386", "x86"},     {"i586", "x86"},
      {"ia64", "IA64"},    {"aarch64", "ARM64"}, {"riscv64", "RISCV64"}, {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.windowsName, platform::WindowsArchitectureName(c.machine)) << c.machine << " in " << locale;
}

TEST(ProcessorArchitectureTest, WindowsNamesOfUnameMachines) { ExpectWindowsNamesOfUnameMachines("C"); }

// The wizard runs in the user's locale: under Turkish, "riscv64" still gives "RISCV64".
TEST(ProcessorArchitectureTest, WindowsNamesAlikeInTurkish) {
  // Under a Turkish locale, locale-aware upper-casing turns 'i' into a dotted capital I. A mapping
  // that used it would break names such as "riscv64" and "ia64".
  testsupport::ScopedLocale turkish(testsupport::kTurkishLocale);
  // The test is skipped rather than failed on machines without that locale.
  if (!turkish.IsSet()) GTEST_SKIP() << "the locale " << testsupport::kTurkishLocale << " is not installed";
  ExpectWindowsNamesOfUnameMachines(testsupport::kTurkishLocale);
}

// The constant must equal what the "ia64" machine name maps to.
TEST(ProcessorArchitectureTest, TheZr64NameIsTheWindowsNameOfThatFamily) {
  EXPECT_STREQ("IA64", platform::kZr64ArchitectureName);
  EXPECT_EQ(platform::kZr64ArchitectureName, platform::WindowsArchitectureName("ia64"));
}

TEST(ProcessorArchitectureTest, TheEnvironmentValueWinsEvenWhenEmpty) {
  ScopedEnvironment environment;
  environment.Set("PROCESSOR_ARCHITECTURE", "IA64");
  EXPECT_EQ("IA64", platform::ProcessorArchitecture());
  // A set but empty variable is still returned as is, with no fallback to uname.
  environment.Set("PROCESSOR_ARCHITECTURE", "");
  EXPECT_EQ("", platform::ProcessorArchitecture());
}

TEST(ProcessorArchitectureTest, UnsetItComesFromUname) {
  ScopedEnvironment environment;
  environment.Unset("PROCESSOR_ARCHITECTURE");
  // Value-initialised so that machine holds a terminated string even before uname fills it.
  struct utsname name {};
  ASSERT_EQ(0, ::uname(&name));
  EXPECT_EQ(platform::WindowsArchitectureName(name.machine), platform::ProcessorArchitecture());
  // With the variable unset, the result is not empty on the machine running the test.
  EXPECT_FALSE(platform::ProcessorArchitecture().empty());
}

TEST(ProcessorArchitectureTest, TheHostValueIsEmptyWhenUnset) {
  ScopedEnvironment environment;
  // Unlike PROCESSOR_ARCHITECTURE, this variable has no uname fallback: unset gives an empty
  // string.
  environment.Unset("PROCESSOR_ARCHITEW6432");
  EXPECT_EQ("", platform::ProcessorArchitectureOfHost());
  environment.Set("PROCESSOR_ARCHITEW6432", "AMD64");
  EXPECT_EQ("AMD64", platform::ProcessorArchitectureOfHost());
}

}  // namespace
