#include "lib/CheckedCall.h"

#include "lib/stdInstallLib.h"

namespace msistd {

UINT CheckCall(UINT code, const CheckedCallSite& site) {
  return CheckError(code, site.function, site.call, MSISTD_FILE_TEXT, site.line, MSISTD_TEXT("Internal call:"));
}

}  // namespace msistd
