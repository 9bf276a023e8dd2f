// A dependency check that never answers, for the uninstall tests: it writes
// the id of the process it runs in to the file named by the property
// WAITINGCHECKPIDFILE and then waits until that process is ended from outside.
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/installer/MsiApi.h"

extern "C" __attribute__((visibility("default"))) UINT WaitToBeEnded(MSIHANDLE session) {
  char path[1024] = {0};
  DWORD length = sizeof path;
  if (MsiGetPropertyA(session, "WAITINGCHECKPIDFILE", path, &length) != ERROR_SUCCESS || path[0] == '\0') {
    return ERROR_INSTALL_FAILURE;
  }
  // Written beside and renamed, so that the reader never sees half an id.
  const std::string partial = std::string(path) + ".partial";
  {
    std::ofstream out(partial);
    out << ::getpid() << "\n";
  }
  if (::rename(partial.c_str(), path) != 0) return ERROR_INSTALL_FAILURE;
  for (;;) ::pause();
}
