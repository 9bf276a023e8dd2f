// MediaConfigReader: reads the media configuration ("mediaconfig.xml") into the
// engine's texts: the whole text, the product list of the product screen with
// each product's installed state, the media message and the custom finish
// text. The engine object's readMediaconfigFile runs it with its own
// installed-state lookup (getInstalledInfoTag); the lookup is a parameter so
// that the reading can run against any version source.
#pragma once

#include <functional>

#include "common/CountedString.h"

class MediaConfigReader {
 public:
  // Appends the InstalledInfo element of a product or tool (nothing when it is
  // not installed) to out; the result is getInstalledInfoTag's.
  using InstalledInfoLookup = std::function<int(const CountedString& name, const CountedString& productCodes,
                                                const CountedString& expectedVersion, CountedString& out)>;

  // The engine members that the reading fills.
  struct Target {
    CountedString& mediaConfigText;
    CountedString& productList;
    CountedString& mediaMessage;
    CountedString& finishMessagePath;
  };

  // Result codes besides the per-element codes of the copied children (-201 ...).
  static constexpr int kRead = 1;
  static constexpr int kCannotOpen = -11;
  static constexpr int kNotReadable = -12;
  static constexpr int kToolFailed = -220;

  // 1 read; -11 the file cannot be opened; -12 it is not well-formed XML or has
  // no MediaMessage element holding text; a child's code when reading that
  // child of a product failed (-220 for a tool). What was filled before a
  // failure stays filled.
  static int Read(const CountedString& path, const InstalledInfoLookup& lookup, const Target& target);
};
