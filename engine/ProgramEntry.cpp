#include "engine/ProgramEntry.h"

#include "common/LogFile.h"

namespace engine {

const int kUnexpectedErrorCode = -1;

int RunGuarded(StartUp startUp, int argc, char** argv) {
  try {
    return startUp(argc, argv);
  } catch (...) {
    // Reported as a failure: an engine that died on an exception did not succeed.
    globalLog.WriteLine("\r\nmain() - Exception\n", true);
    return kUnexpectedErrorCode;
  }
}

}  // namespace engine
