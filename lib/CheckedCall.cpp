#include "lib/CheckedCall.h"

#include "lib/stdInstallLib.h"

// The wrapper's source file as the Windows builds name it in their reports.
// This file alone is compiled for each copy of the wrapper (lib/CMakeLists.txt).
#if defined(MSISTD_FILE_IN_LIB)
#define MSISTD_FILE_TEXT MSISTD_TEXT("..\\lib\\stdInstallLib.cpp")
#else
#define MSISTD_FILE_TEXT MSISTD_TEXT(".\\sources\\stdInstallLib.cpp")
#endif

namespace msistd {

UINT CheckCall(UINT code, const CheckedCallSite& site) {
  return CheckError(code, site.function, site.call, MSISTD_FILE_TEXT, site.line, MSISTD_TEXT("Internal call:"));
}

}  // namespace msistd
