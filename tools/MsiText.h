// Text read from the installer API with the two-call length protocol, for
// the installer-runtime hosts.
#pragma once

#include <string>

#include "platform/installer/MsiApi.h"

namespace hosttext {

// A session property; "" when it is not set.
std::string Property(MSIHANDLE session, const std::string& name);
// The target path of a folder of the Directory table; "" when it is none.
std::string TargetPath(MSIHANDLE session, const std::string& folder);
// A record field as text; "" when it is null or not a text.
std::string Field(MSIHANDLE record, UINT field);
// The session's install log, one line per message.
std::string InstallLog(MSIHANDLE session);

}  // namespace hosttext
