// ArchitectureFilter: the names the engine and the wizard give processor
// architectures ("ZR-32", "ZR-64", "ZR64X") and the test whether a tool suits
// the machine. Both programs decide which tools to offer by it, so the
// unattended run and the tool screen never disagree.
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

  // True when the text holds each of the three names, in any letter case: such
  // a tool suits every machine, as one with an empty text does.
  static bool NamesEvery(const CountedString& toolArchitecture);
  // A tool suits the machine when its Architecture text is empty, names all
  // three architectures (in any letter case), or holds the current name
  // anywhere (letter case regarded).
  static bool Suits(const CountedString& toolArchitecture, const CountedString& currentArchitecture);
};
