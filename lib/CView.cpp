/*
 * Wraps the installer's view calls on the held view handle, each checked by CheckCall with its own
 * call site so that a nonzero code is reported. Fetch also puts the new row handle into a record.
 */
#include "lib/CView.h"

#include "lib/CheckedCall.h"
#include "platform/installer/MsiApi.h"

namespace msistd {
namespace {

const CheckedCallSite kClose{MSISTD_TEXT("msistd::CView::Close"), MSISTD_TEXT("MsiViewClose( MsiHandle() )"), 458};
const CheckedCallSite kExecute{MSISTD_TEXT("msistd::CView::Execute"), MSISTD_TEXT("MsiViewExecute( MsiHandle(), 0 )"),
                               468};
// It has the same function and line as kExecute; only the call text differs, naming the parameter
// record.
const CheckedCallSite kExecuteWith{MSISTD_TEXT("msistd::CView::Execute"),
                                   MSISTD_TEXT("MsiViewExecute( MsiHandle(), parameters.MsiHandle() )"), 468};
const CheckedCallSite kFetch{MSISTD_TEXT("msistd::CView::Fetch"), MSISTD_TEXT("MsiViewFetch( MsiHandle(), &record )"),
                             474};

}  // namespace

UINT CView::Close() { return CheckCall(MsiViewClose(MsiHandle()), kClose); }

UINT CView::Execute() { return CheckCall(MsiViewExecute(MsiHandle(), 0), kExecute); }

UINT CView::Execute(const CRecord& parameters) {
  return CheckCall(MsiViewExecute(MsiHandle(), parameters.MsiHandle()), kExecuteWith);
}

CRecord CView::Fetch() {
  // This starts at 0, so when the installer fills in no handle (no row left or a failed fetch),
  // the record holds handle 0.
  MSIHANDLE fetched = 0;
  CheckCall(MsiViewFetch(MsiHandle(), &fetched), kFetch);
  // The temporary takes the new handle; the returned record shares its count.
  CMSIHANDLE temporary(fetched, true);
  CRecord record;
  static_cast<CMSIHANDLE&>(record) = temporary;
  return record;
}

}  // namespace msistd
