#include "wizard/ModalDriver.h"

namespace {
// The one process-wide driver; null until SetModalDriver installs one.
ModalDriver* installedDriver = nullptr;
}  // namespace

void SetModalDriver(ModalDriver* driver) { installedDriver = driver; }

ModalDriver* CurrentModalDriver() { return installedDriver; }
