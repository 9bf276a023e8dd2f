/*
 * Gives the three architecture names the engine uses and tests whether a tool's Architecture text
 * suits a machine. CurrentArchitecture feeds the platform's two processor values to NameOf, and
 * its result is the usual second argument of Suits.
 */
#include "common/ArchitectureFilter.h"

#include "platform/ProcessorArchitecture.h"

const char* const ArchitectureFilter::kZr32 = "ZR-32";
const char* const ArchitectureFilter::kZr64 = "ZR-64";
const char* const ArchitectureFilter::kZr64x = "ZR64X";

namespace {

// An empty value never matches, so a missing host value cannot select a family. The false argument
// makes the comparison ignore letter case.
bool SameIgnoringCase(const CountedString& value, const char* name) {
  return value.length > 0 && value.Compare(CountedString(name), -1, false);
}

// Find returns a negative position when the name is absent, so any position from 0 up counts as
// holding it.
bool Holds(const CountedString& text, const char* name, bool caseSensitive) {
  return text.Find(CountedString(name), 0, caseSensitive) >= 0;
}

}  // namespace

// The 64-bit family is tested on both values before x64, so it wins when the two disagree: for
// example "x86" with a host of the platform's x64 name gives "ZR64X". Anything unmatched, empty
// values included, falls to "ZR-32".
CountedString ArchitectureFilter::NameOf(const CountedString& architecture, const CountedString& hostArchitecture) {
  const char* const zr64 = platform::kZr64ArchitectureName;
  if (SameIgnoringCase(architecture, zr64) || SameIgnoringCase(hostArchitecture, zr64)) return kZr64;
  const char* const x64 = platform::kX64ArchitectureName;
  if (SameIgnoringCase(architecture, x64) || SameIgnoringCase(hostArchitecture, x64)) return kZr64x;
  return kZr32;
}

CountedString ArchitectureFilter::CurrentArchitecture() {
  return NameOf(platform::ProcessorArchitecture().c_str(), platform::ProcessorArchitectureOfHost().c_str());
}

bool ArchitectureFilter::NamesEvery(const CountedString& toolArchitecture) {
  return Holds(toolArchitecture, kZr32, false) && Holds(toolArchitecture, kZr64, false) &&
         Holds(toolArchitecture, kZr64x, false);
}

bool ArchitectureFilter::Suits(const CountedString& toolArchitecture, const CountedString& currentArchitecture) {
  if (toolArchitecture.length == 0 || NamesEvery(toolArchitecture)) return true;
  // An empty current name suits only tools with an empty or all-naming text. Otherwise the name
  // may appear anywhere in the text, so "ZR-32,ZR64X" suits "ZR64X".
  return currentArchitecture.length > 0 && Holds(toolArchitecture, currentArchitecture.CStr(), true);
}
