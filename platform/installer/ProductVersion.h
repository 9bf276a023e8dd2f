// A product's version as the installer reads it: "major.minor.build", each a
// decimal number (0 where there is none), further pieces ignored. Installed
// products report it packed ("Version"), and an install compares it with the
// version of the product already installed under the same code.
#pragma once

#include <string>

#include "platform/installer/MsiTypes.h"

namespace installer {

struct MSI_CLASS_API ProductVersion {
  unsigned long major = 0;
  unsigned long minor = 0;
  unsigned long build = 0;

  static ProductVersion Parse(const std::string& text);
  // major << 24 | minor << 16 | build, each cut to its field (8, 8 and 16
  // bits), which orders versions as the installer does.
  unsigned long Packed() const;
};

}  // namespace installer
