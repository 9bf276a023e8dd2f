// InstalledInfoTag: the InstalledInfo element of a product or tool, from the
// installed-version check of each of its installer product codes. The engine
// object's getInstalledInfoTag runs it with its install handler's check; the
// check is a parameter so that the rule can run against any version source.
#pragma once

#include <functional>

#include "common/CountedString.h"

class InstalledInfoTag {
 public:
  // 0 installed and equal, 1 older, 2 newer, 3 not installed; installedVersion
  // receives the installed version (empty when none).
  using VersionCheck = std::function<int(const CountedString& productCode, const CountedString& expectedVersion,
                                         CountedString& installedVersion)>;

  // productCodes: codes separated by ","; the first code reported installed
  // gives the element, which is appended to out (result 1). When none is
  // installed out becomes empty and the result is the last check's (3); -1 on
  // an error.
  static int Build(const VersionCheck& check, const CountedString& productCodes, const CountedString& expectedVersion,
                   CountedString& out);
};
