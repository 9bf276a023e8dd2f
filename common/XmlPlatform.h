// XmlPlatform: the one initialisation of the XML parser library for the whole
// process. Every user of the parser (DomHelper, the channel's message layer, the
// wizard's start-up) calls Initialise; the first call does the work and later
// calls return its result. The library is never terminated while the process
// runs, so it outlives every document, also those held by static objects.
#pragma once

#include <string>

class XmlPlatform {
 public:
  // true when the library is usable. A failed initialisation is not retried;
  // its reason stays available through FailureText.
  static bool Initialise();
  // The library's message for a failed initialisation; "" after success.
  static const std::string& FailureText();
};
