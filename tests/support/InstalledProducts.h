// The installed-products store of a machine-state root as the registration
// program "msireg" registers and lists it.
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

// What "msireg list" prints of the store: a line "product <code> ..." for
// each registered product.
inline std::string ListedProducts(const std::string& machineRoot) {
  ProgramRun list;
  list.program = std::string(QUENMARK_BIN_DIR) + "/msireg";
  list.arguments = {"list"};
  list.environment["QUENMARK_MACHINE_ROOT"] = machineRoot;
  return list.Run().output;
}

}  // namespace testsupport
