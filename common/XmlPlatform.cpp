#include "common/XmlPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>

namespace {

struct StartOutcome {
  bool started = false;
  std::string failure;
};

StartOutcome StartLibrary() {
  StartOutcome outcome;
  try {
    xercesc::XMLPlatformUtils::Initialize();
    outcome.started = true;
  } catch (const xercesc::XMLException& e) {
    char* message = xercesc::XMLString::transcode(e.getMessage());
    outcome.failure = message != nullptr ? message : "";
    xercesc::XMLString::release(&message);
  } catch (...) {
    outcome.failure = "unknown exception";
  }
  return outcome;
}

}  // namespace

bool XmlPlatform::Start(CountedString* failure) {
  static const StartOutcome outcome = StartLibrary();
  if (!outcome.started && failure != nullptr) *failure = outcome.failure.c_str();
  return outcome.started;
}
