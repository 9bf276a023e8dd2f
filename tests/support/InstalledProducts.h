// Registers a product in the installed-products store of a machine-state root
// as its installer does, through the registration program "msireg".
#pragma once

#include <string>

#include "tests/support/ProgramRun.h"

namespace testsupport {

// The registration program's exit status (0 when the product was registered).
inline int RegisterProduct(const std::string& machineRoot, const std::string& code, const std::string& name,
                           const std::string& version) {
  ProgramRun registration;
  registration.program = std::string(QUENMARK_BIN_DIR) + "/msireg";
  registration.arguments = {"register", code, name, version};
  registration.environment["QUENMARK_MACHINE_ROOT"] = machineRoot;
  return registration.Run().exitStatus;
}

}  // namespace testsupport
