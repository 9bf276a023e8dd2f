// The installed-products store of a machine-state root as the registration
// program "msireg" registers and lists it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace testsupport {

// Runs the registration program "msireg" on the store of a machine-state root.
inline ProgramResult RunMsireg(const std::string& machineRoot, std::vector<std::string> arguments) {
  ProgramRun run;
  run.program = std::string(QUENMARK_BIN_DIR) + "/msireg";
  run.arguments = std::move(arguments);
  run.environment["QUENMARK_MACHINE_ROOT"] = machineRoot;
  return run.Run();
}

// The registration program's exit status (0 when the product was registered).
inline int RegisterProduct(const std::string& machineRoot, const std::string& code, const std::string& name,
                           const std::string& version) {
  return RunMsireg(machineRoot, {"register", code, name, version}).exitStatus;
}

// What "msireg list" prints of the store: a line "product <code> ..." for
// each registered product.
inline std::string ListedProducts(const std::string& machineRoot) {
  return RunMsireg(machineRoot, {"list"}).output;
}

}  // namespace testsupport
