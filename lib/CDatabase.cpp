#include "lib/CDatabase.h"

#include "lib/CheckedCall.h"
#include "lib/MsiCalls.h"
#include "lib/stdInstallLib.h"

namespace msistd {
namespace {

const CheckedCallSite kOpenView{MSISTD_TEXT("msistd::CDatabase::OpenView"),
                                MSISTD_TEXT("MsiDatabaseOpenView( MsiHandle(), query.c_str(), &view )"), 628};
const CheckedCallSite kStreamExecute{MSISTD_TEXT("msistd::CDatabase::StreamFileFromBinary"),
                                     MSISTD_TEXT("view.Execute()"), 644};

const char_type kStreamLog[] = MSISTD_TEXT("CDatabase::StreamFileFromBinary: ");

}  // namespace

CView CDatabase::OpenView(const string& query) {
  MSIHANDLE view = 0;
  CheckCall(calls::MsiDatabaseOpenView(MsiHandle(), query.c_str(), &view), kOpenView);
  return CView(CMSIHANDLE(view, true));
}

bool CDatabase::StreamFileFromBinary(const string& name, const string& path) {
  // The name travels as a parameter of the query, so no character in it can
  // change what the query selects; the log shows the row asked for.
  Log(kStreamLog + string(MSISTD_TEXT("SELECT * FROM Binary WHERE `Name`='")) + name + MSISTD_TEXT("'"));
  CView view = OpenView(MSISTD_TEXT("SELECT * FROM Binary WHERE `Name`=?"));
  if (view.MsiHandle() == 0) {
    Log(kStreamLog + string(MSISTD_TEXT("Cant' create view")));
    return false;
  }
  CRecord parameters(1);
  parameters[1].Value(name);
  if (CheckCall(view.Execute(parameters), kStreamExecute) != ERROR_SUCCESS) return false;
  CRecord record = view.Fetch();
  if (record.MsiHandle() == 0) {
    Log(kStreamLog + string(MSISTD_TEXT("Can't fetch data")));
    return false;
  }
  return record[2].WriteStreamToFile(path);
}

}  // namespace msistd
