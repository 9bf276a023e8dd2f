#include "lib/CDatabase.h"

#include "lib/CheckedCall.h"
#include "lib/MsiCalls.h"

namespace msistd {
namespace {

const CheckedCallSite kOpenView{MSISTD_TEXT("msistd::CDatabase::OpenView"),
                                MSISTD_TEXT("MsiDatabaseOpenView( MsiHandle(), query.c_str(), &view )"), 628};

}  // namespace

CView CDatabase::OpenView(const string& query) {
  MSIHANDLE view = 0;
  CheckCall(calls::MsiDatabaseOpenView(MsiHandle(), query.c_str(), &view), kOpenView);
  return CView(CMSIHANDLE(view, true));
}

}  // namespace msistd
