// The names of processor architectures and the test whether a tool suits the
// machine, which the engine's unattended run and the wizard's tool screen share.
#include "common/ArchitectureFilter.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedLocale.h"

namespace {

using testsupport::ScopedEnvironment;

void ExpectNamesFromBothVariables(const char* locale) {
  const struct {
    const char* architecture;  // PROCESSOR_ARCHITECTURE, null for unset
    const char* host;          // PROCESSOR_ARCHITEW6432, null for unset
    const char* name;
  } cases[] = {
      {"x86", nullptr, "ZR-32"},
      {"AMD64", nullptr, "ZR64X"},
      {"amd64", nullptr, "ZR64X"},
      {"IA64", nullptr, "ZR-64"},
      {"ia64", nullptr, "ZR-64"},
      // A 32-bit process on a 64-bit system: the host's value decides.
      {"x86", "AMD64", "ZR64X"},
      {"x86", "IA64", "ZR-64"},
      // ZR-64 wins over AMD64, whichever variable holds it.
      {"AMD64", "IA64", "ZR-64"},
      {"IA64", "AMD64", "ZR-64"},
      {"", nullptr, "ZR-32"},
      {"ARM64", nullptr, "ZR-32"},
      {"AMD64 ", nullptr, "ZR-32"},  // the whole value is compared
      {"xAMD64", nullptr, "ZR-32"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment environment;
    environment.Set("PROCESSOR_ARCHITECTURE", c.architecture);
    if (c.host == nullptr) {
      environment.Unset("PROCESSOR_ARCHITEW6432");
    } else {
      environment.Set("PROCESSOR_ARCHITEW6432", c.host);
    }
    EXPECT_EQ(CountedString(c.name), ArchitectureFilter::CurrentArchitecture())
        << c.architecture << " / " << (c.host ? c.host : "(unset)") << " in " << locale;
  }
}

TEST(ArchitectureFilterTest, NamesTheMachineFromBothVariables) { ExpectNamesFromBothVariables("C"); }

// The wizard runs in the user's locale: under Turkish, "ia64" is still IA64.
TEST(ArchitectureFilterTest, NamesTheMachineAlikeInTurkish) {
  testsupport::ScopedLocale turkish(testsupport::kTurkishLocale);
  if (!turkish.IsSet()) GTEST_SKIP() << "the locale " << testsupport::kTurkishLocale << " is not installed";
  ExpectNamesFromBothVariables(testsupport::kTurkishLocale);
}

TEST(ArchitectureFilterTest, UnsetArchitectureComesFromThePlatform) {
  ScopedEnvironment environment;
  environment.Unset("PROCESSOR_ARCHITECTURE");
  environment.Unset("PROCESSOR_ARCHITEW6432");
  const CountedString name = ArchitectureFilter::CurrentArchitecture();
#if defined(__x86_64__)
  EXPECT_EQ(CountedString("ZR64X"), name);
#elif defined(__i386__)
  EXPECT_EQ(CountedString("ZR-32"), name);
#else
  EXPECT_TRUE(name == "ZR-32" || name == "ZR-64" || name == "ZR64X");
#endif
}

TEST(ArchitectureFilterTest, DecidesWhichToolsSuitTheMachine) {
  const struct {
    const char* toolArchitecture;
    const char* current;
    bool suits;
  } cases[] = {
      {"", "ZR-32", true},
      {"", "ZR64X", true},
      {"ZR-32", "ZR-32", true},
      {"ZR-32", "ZR64X", false},
      {"ZR-64", "ZR64X", false},
      {"ZR64X", "ZR64X", true},
      // Anywhere in the text: a list of two suits machines of either.
      {"ZR-32 ZR64X", "ZR-32", true},
      {"ZR-32 ZR64X", "ZR64X", true},
      {"ZR-32 ZR64X", "ZR-64", false},
      {"for ZR64X only", "ZR64X", true},
      // Letter case counts for the current name...
      {"zr-32", "ZR-32", false},
      {"zr64x", "ZR64X", false},
      // ...but a text naming all three, in any case, suits every machine.
      {"zr-32, zr-64, zr64x", "ZR-32", true},
      {"zr-32, zr-64, zr64x", "ZR-64", true},
      {"ZR-32 ZR-64 ZR64X", "ZR64X", true},
      {"zr-32 zr-64", "ZR-64", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.suits, ArchitectureFilter::Suits(c.toolArchitecture, c.current))
        << "\"" << c.toolArchitecture << "\" on " << c.current;
}

}  // namespace
