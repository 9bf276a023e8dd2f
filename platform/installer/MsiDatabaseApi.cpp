// Databases and views: open a package, SQL views with '?' parameters, rows.
#include "platform/installer/Database.h"
#include "platform/installer/HandleTable.h"
#include "platform/installer/TextArguments.h"
#include "platform/installer/MsiApi.h"
#include "platform/installer/Session.h"
#include "platform/installer/View.h"

using installer::Database;
using installer::HandleTable;
using installer::Record;
using installer::Session;
using installer::View;

namespace {

// Zeroes *handle before any other check, so every later failure leaves it 0. Any persistence mode
// other than the null read-only one is refused, and Database::Open supplies its own error code.
UINT OpenDatabase(const std::string& path, bool readOnly, MSIHANDLE* handle) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  *handle = 0;
  if (!readOnly) return ERROR_INVALID_PARAMETER;  // packages are only read here
  UINT error = ERROR_SUCCESS;
  std::shared_ptr<Database> database = Database::Open(path, &error);
  if (!database) return error;
  *handle = HandleTable::Instance().Add(database);
  return ERROR_SUCCESS;
}

// Checks run in a fixed order: output pointer, database handle, then empty query. *view is zeroed
// first, so it is 0 on every failure after the pointer check.
UINT OpenView(MSIHANDLE handle, const std::string& query, MSIHANDLE* view) {
  if (!view) return ERROR_INVALID_PARAMETER;
  *view = 0;
  std::shared_ptr<Database> database = HandleTable::Instance().Get<Database>(handle);
  if (!database) return ERROR_INVALID_HANDLE;
  if (query.empty()) return ERROR_BAD_QUERY_SYNTAX;
  UINT error = ERROR_SUCCESS;
  std::shared_ptr<View> opened = View::Open(database, query, &error);
  if (!opened) return error;
  *view = HandleTable::Instance().Add(opened);
  return ERROR_SUCCESS;
}

}  // namespace

// Handle 0 succeeds as a no-op; any other handle the table cannot close gives
// ERROR_INVALID_HANDLE.
MSI_API UINT MsiCloseHandle(MSIHANDLE handle) {
  if (handle == 0) return ERROR_SUCCESS;
  return HandleTable::Instance().Close(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

MSI_API UINT MsiCloseAllHandles() { return HandleTable::Instance().CloseAll(); }

// Only a null persist counts as read-only, since MSIDBOPEN_READONLY is itself a null pointer.
MSI_API UINT MsiOpenDatabaseA(LPCSTR path, LPCSTR persist, MSIHANDLE* database) {
  return OpenDatabase(installer::Narrow(path), persist == MSIDBOPEN_READONLY, database);
}

MSI_API UINT MsiOpenDatabaseW(LPCWSTR path, LPCWSTR persist, MSIHANDLE* database) {
  return OpenDatabase(installer::Narrow(path), persist == MSIDBOPEN_READONLYW, database);
}

// Each call adds a new handle for the session's database, which the caller must close separately.
// A bad session gives 0 rather than an error code.
MSI_API MSIHANDLE MsiGetActiveDatabase(MSIHANDLE session) {
  std::shared_ptr<Session> opened = HandleTable::Instance().Get<Session>(session);
  if (!opened) return 0;
  return HandleTable::Instance().Add(opened->GetDatabase());
}

MSI_API UINT MsiDatabaseOpenViewA(MSIHANDLE database, LPCSTR query, MSIHANDLE* view) {
  return OpenView(database, installer::Narrow(query), view);
}

MSI_API UINT MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view) {
  return OpenView(database, installer::Narrow(query), view);
}

// A parameters handle of 0 runs the query with no bound values. The bound pointer keeps the record
// alive while Execute uses its raw pointer.
MSI_API UINT MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters) {
  std::shared_ptr<View> opened = HandleTable::Instance().Get<View>(view);
  if (!opened) return ERROR_INVALID_HANDLE;
  std::shared_ptr<Record> bound;
  if (parameters != 0) {
    bound = HandleTable::Instance().Get<Record>(parameters);
    if (!bound) return ERROR_INVALID_HANDLE;
  }
  return opened->Execute(bound.get());
}

// Each fetched row gets a fresh record handle. When Fetch returns no row, its error passes through
// unchanged and *record stays 0.
MSI_API UINT MsiViewFetch(MSIHANDLE view, MSIHANDLE* record) {
  if (!record) return ERROR_INVALID_PARAMETER;
  *record = 0;
  std::shared_ptr<View> opened = HandleTable::Instance().Get<View>(view);
  if (!opened) return ERROR_INVALID_HANDLE;
  UINT error = ERROR_SUCCESS;
  std::shared_ptr<Record> row = opened->Fetch(&error);
  if (!row) return error;
  *record = HandleTable::Instance().Add(row);
  return ERROR_SUCCESS;
}

MSI_API UINT MsiViewClose(MSIHANDLE view) {
  std::shared_ptr<View> opened = HandleTable::Instance().Get<View>(view);
  if (!opened) return ERROR_INVALID_HANDLE;
  return opened->Close();
}
