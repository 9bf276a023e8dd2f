// Numbers read from the start of a text, as the C library's atoi reads them,
// for property values and version pieces.
#pragma once

#include "lib/MsiChar.h"

namespace msistd {

// Leading blanks skipped, an optional sign, then the digits up to the first
// other character; 0 when there are none. A number beyond int's range gives
// the nearest int instead of overflowing.
int LeadingInteger(const string& text);

}  // namespace msistd
