// The system's message texts for the error codes the runtime returns (the
// stand-in for FormatMessage with the system as source). Each text ends with
// "\r\n" as the system's texts do.
#pragma once

#include <string>

#include "platform/installer/MsiTypes.h"

namespace installer {

class ErrorText {
 public:
  // False when the system has no text for code.
  static bool Lookup(DWORD code, std::string* text);
};

}  // namespace installer
