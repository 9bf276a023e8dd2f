// ArchitectureFilter: the engine's names for processor architectures ("ZR-32",
// "ZR-64", "ZR64X") and the test whether a tool suits the machine.
#pragma once

#include "common/CountedString.h"

class ArchitectureFilter {
 public:
  static const char* const kZr32;  // "ZR-32"
  static const char* const kZr64;  // "ZR-64"
  static const char* const kZr64x; // "ZR64X"

  // The engine's name from the two Windows values (PROCESSOR_ARCHITECTURE and
  // PROCESSOR_ARCHITEW6432): "ZR-64" when either is the Windows name of that
  // family, else "ZR64X" when either is "AMD64", else "ZR-32"; letter case is
  // not regarded.
  static CountedString NameOf(const CountedString& architecture, const CountedString& hostArchitecture);
  // The name of this machine, from the platform's two values.
  static CountedString CurrentArchitecture();

  // A tool suits the machine when its Architecture text is empty, names all
  // three architectures (in any letter case), or holds the current name
  // anywhere (letter case regarded).
  static bool Suits(const CountedString& toolArchitecture, const CountedString& currentArchitecture);
};
