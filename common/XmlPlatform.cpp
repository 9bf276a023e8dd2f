#include "common/XmlPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "common/DomString.h"

namespace {

struct InitialisationResult {
  bool usable = false;
  std::string failure;
};

InitialisationResult InitialiseLibrary() {
  InitialisationResult result;
  try {
    xercesc::XMLPlatformUtils::Initialize();
    result.usable = true;
  } catch (const xercesc::XMLException& e) {
    result.failure = DomString::Narrow(e.getMessage());
  } catch (...) {
    result.failure = "unknown error while initialising the XML parser library";
  }
  if (!result.usable && result.failure.empty()) result.failure = "the XML parser library failed to initialise";
  return result;
}

// Built on first use. There is deliberately no matching Terminate: documents
// may be released by static destructors in any order at exit, and the library
// must still be there when they are.
const InitialisationResult& Result() {
  static const InitialisationResult result = InitialiseLibrary();
  return result;
}

}  // namespace

bool XmlPlatform::Initialise() { return Result().usable; }

const std::string& XmlPlatform::FailureText() { return Result().failure; }
