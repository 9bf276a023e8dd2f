// Reports a failed installer call of the wrapper itself: prefix "Internal
// call:" and the file text of this build of the wrapper.
#pragma once

#include "lib/MsiChar.h"
#include "platform/installer/MsiTypes.h"

namespace msistd {

// The texts of one checked call: what failed, where, and at which line.
struct CheckedCallSite {
  const char_type* function;
  const char_type* call;
  int line;
};

UINT CheckCall(UINT code, const CheckedCallSite& site);

}  // namespace msistd
