// Sessions: packages and products opened as sessions, properties, formatting,
// messages, run modes, target paths, custom actions and the internal UI level.
#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/installer/ConditionEvaluator.h"
#include "platform/installer/CustomActionRunner.h"
#include "platform/installer/HandleTable.h"
#include "platform/installer/InstallLogFile.h"
#include "platform/installer/InstalledStore.h"
#include "platform/installer/TextArguments.h"
#include "platform/installer/MessageAnswers.h"
#include "platform/installer/MsiApi.h"
#include "platform/installer/Record.h"
#include "platform/installer/RecordFormatter.h"
#include "platform/installer/Session.h"

using installer::Database;
using installer::HandleTable;
using installer::MessageAnswers;
using installer::Record;
using installer::RecordFormatter;
using installer::Session;

namespace {

std::shared_ptr<Session> SessionOf(MSIHANDLE handle) { return HandleTable::Instance().Get<Session>(handle); }

UINT OpenPackage(const std::string& path, MSIHANDLE* session) {
  if (!session) return ERROR_INVALID_PARAMETER;
  *session = 0;
  UINT error = ERROR_SUCCESS;
  std::shared_ptr<Database> database = Database::Open(path, &error);
  if (!database) return error == ERROR_INVALID_PARAMETER ? error : ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  auto opened = std::make_shared<Session>(database, MessageAnswers::Instance().InternalUi());
  *session = HandleTable::Instance().Add(opened);
  return ERROR_SUCCESS;
}

UINT OpenProduct(const std::string& productCode, MSIHANDLE* session) {
  if (!session) return ERROR_INVALID_PARAMETER;
  *session = 0;
  std::shared_ptr<const installer::InstalledProduct> product;
  const installer::StoreResult found = installer::InstalledStore::Current().ProductEntry(productCode, &product);
  if (found == installer::StoreResult::InvalidCode) return ERROR_INVALID_PARAMETER;
  if (found == installer::StoreResult::UnknownProduct) return ERROR_UNKNOWN_PRODUCT;
  if (found != installer::StoreResult::Ok) return ERROR_BAD_CONFIGURATION;
  const std::string package = product->Property(installer::kLocalPackage);
  if (package.empty()) return ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  const UINT opened = OpenPackage(package, session);
  if (opened != ERROR_SUCCESS) return opened == ERROR_INVALID_PARAMETER ? ERROR_INSTALL_PACKAGE_OPEN_FAILED : opened;
  std::shared_ptr<Session> opened_session = SessionOf(*session);
  // A package of another product (a cached package replaced by hand, one that
  // the registrations of two products name) would run that product's actions
  // as this one's: it is not this product's package.
  const std::string own = installer::InstalledStore::NormalizeCode(opened_session->PropertyOr("ProductCode"));
  if (!own.empty() && own != installer::InstalledStore::NormalizeCode(product->code)) {
    platform::DebugOutput("MsiOpenProduct: " + package + " is the package of " + own + ", not of " + product->code +
                          "\n");
    opened_session.reset();
    MsiCloseHandle(*session);
    *session = 0;
    return ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  }
  // The session of an installed product carries what its registration says.
  opened_session->SetProperty("ProductCode", product->code);
  opened_session->SetProperty("Installed", "1");
  for (const auto& registered : {std::make_pair(installer::kProductName, "ProductName"),
                                 std::make_pair(installer::kVersionString, "ProductVersion")}) {
    const std::string value = product->Property(registered.first);
    if (!value.empty()) opened_session->SetProperty(registered.second, value);
  }
  return ERROR_SUCCESS;
}

template <class Char>
UINT GetProperty(MSIHANDLE handle, const std::string& name, Char* buffer, DWORD* length) {
  std::shared_ptr<Session> session = SessionOf(handle);
  if (!session) return ERROR_INVALID_HANDLE;
  if (name.empty() && !buffer && !length) return ERROR_INVALID_PARAMETER;
  return installer::CopyOut(session->PropertyOr(name), buffer, length);  // unset reads as ""
}

UINT SetProperty(MSIHANDLE handle, LPCSTR nameText, const std::string& name, const std::string& value) {
  std::shared_ptr<Session> session = SessionOf(handle);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!nameText || name.empty()) return ERROR_INVALID_PARAMETER;
  session->SetProperty(name, value);
  return ERROR_SUCCESS;
}

template <class Char>
UINT FormatRecord(MSIHANDLE sessionHandle, MSIHANDLE recordHandle, Char* buffer, DWORD* length) {
  std::shared_ptr<Session> session;
  if (sessionHandle != 0) {
    session = SessionOf(sessionHandle);
    if (!session) return ERROR_INVALID_HANDLE;
  }
  std::shared_ptr<Record> record = HandleTable::Instance().Get<Record>(recordHandle);
  if (!record) return ERROR_INVALID_HANDLE;
  return installer::CopyOut(RecordFormatter(*record, session.get()).Format(), buffer, length);
}

// The label of a user message in the log and on the console; null for
// messages that only go to the log.
const char* UserMessageLabel(UINT kind) {
  switch (kind) {
    case INSTALLMESSAGE_FATALEXIT:
      return "Fatal error";
    case INSTALLMESSAGE_ERROR:
      return "Error";
    case INSTALLMESSAGE_WARNING:
      return "Warning";
    case INSTALLMESSAGE_USER:
      return "Message";
    case INSTALLMESSAGE_OUTOFDISKSPACE:
      return "Out of disk space";
    default:
      return nullptr;
  }
}

UINT SetTargetPath(MSIHANDLE handle, LPCSTR folderText, const std::string& folder, LPCSTR pathText,
                   const std::string& path) {
  std::shared_ptr<Session> session = SessionOf(handle);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!folderText || !pathText) return ERROR_INVALID_PARAMETER;
  return session->SetTargetPath(folder, path);
}

template <class Char>
UINT GetTargetPath(MSIHANDLE handle, const std::string& folder, Char* buffer, DWORD* length) {
  std::shared_ptr<Session> session = SessionOf(handle);
  if (!session) return ERROR_INVALID_HANDLE;
  if (buffer && !length) return ERROR_INVALID_PARAMETER;
  std::string path;
  const UINT code = session->GetTargetPath(folder, &path);
  if (code != ERROR_SUCCESS) return code;
  return installer::CopyOut(path, buffer, length);
}

UINT DoAction(MSIHANDLE handle, bool named, const std::string& action) {
  std::shared_ptr<Session> session = SessionOf(handle);
  if (!session) return ERROR_INVALID_HANDLE;
  if (!named) return ERROR_INVALID_PARAMETER;
  // The session stays alive while its action runs, even if the action closes
  // a handle it should not.
  return installer::CustomActionRunner(handle, *session).Run(action);
}

MSICONDITION EvaluateCondition(MSIHANDLE handle, bool given, const std::string& condition) {
  std::shared_ptr<Session> session = SessionOf(handle);
  if (!session || !given) return MSICONDITION_ERROR;
  installer::ConditionEvaluator evaluator(
      [&session](const std::string& name, std::string* value) { return session->Property(name, value); });
  std::string problem;
  switch (evaluator.Evaluate(condition, &problem)) {
    case installer::ConditionEvaluator::Result::False:
      return MSICONDITION_FALSE;
    case installer::ConditionEvaluator::Result::True:
      return MSICONDITION_TRUE;
    case installer::ConditionEvaluator::Result::None:
      return MSICONDITION_NONE;
    default:
      session->AppendLog("Condition '" + condition + "' cannot be read: " + problem);
      return MSICONDITION_ERROR;
  }
}

// A non-null marker for the name checks of the W forms.
LPCSTR Given(const void* pointer) { return pointer ? "" : nullptr; }

}  // namespace

MSI_API UINT MsiOpenPackageA(LPCSTR packagePath, MSIHANDLE* session) {
  return OpenPackage(installer::Narrow(packagePath), session);
}

MSI_API UINT MsiOpenPackageW(LPCWSTR packagePath, MSIHANDLE* session) {
  return OpenPackage(installer::Narrow(packagePath), session);
}

MSI_API UINT MsiOpenProductA(LPCSTR productCode, MSIHANDLE* session) {
  return OpenProduct(installer::Narrow(productCode), session);
}

MSI_API UINT MsiOpenProductW(LPCWSTR productCode, MSIHANDLE* session) {
  return OpenProduct(installer::Narrow(productCode), session);
}

MSI_API UINT MsiGetPropertyA(MSIHANDLE session, LPCSTR name, LPSTR buffer, DWORD* length) {
  if (!name) return ERROR_INVALID_PARAMETER;
  return GetProperty(session, installer::Narrow(name), buffer, length);
}

MSI_API UINT MsiGetPropertyW(MSIHANDLE session, LPCWSTR name, LPWSTR buffer, DWORD* length) {
  if (!name) return ERROR_INVALID_PARAMETER;
  return GetProperty(session, installer::Narrow(name), buffer, length);
}

MSI_API UINT MsiSetPropertyA(MSIHANDLE session, LPCSTR name, LPCSTR value) {
  return SetProperty(session, name, installer::Narrow(name), installer::Narrow(value));
}

MSI_API UINT MsiSetPropertyW(MSIHANDLE session, LPCWSTR name, LPCWSTR value) {
  return SetProperty(session, Given(name), installer::Narrow(name), installer::Narrow(value));
}

MSI_API UINT MsiFormatRecordA(MSIHANDLE session, MSIHANDLE record, LPSTR buffer, DWORD* length) {
  return FormatRecord(session, record, buffer, length);
}

MSI_API UINT MsiFormatRecordW(MSIHANDLE session, MSIHANDLE record, LPWSTR buffer, DWORD* length) {
  return FormatRecord(session, record, buffer, length);
}

MSI_API INT MsiProcessMessage(MSIHANDLE sessionHandle, INSTALLMESSAGE type, MSIHANDLE recordHandle) {
  std::shared_ptr<Session> session = SessionOf(sessionHandle);
  std::shared_ptr<Record> record = HandleTable::Instance().Get<Record>(recordHandle);
  if (!session || !record) return -1;
  const UINT kind = type & 0xFF000000u;
  std::string text = RecordFormatter(*record, session.get()).Format();
  const char* label = UserMessageLabel(kind);
  if (!label) {
    if (kind == INSTALLMESSAGE_INFO || kind == INSTALLMESSAGE_ACTIONSTART || kind == INSTALLMESSAGE_ACTIONDATA) {
      session->AppendLog(std::move(text));
    }
    return 0;
  }
  if (!session->ShowsMessageBoxes()) {
    session->AppendLog(std::string(label) + ": " + text + " (no user interface: answer 0)");
    return 0;
  }
  // The console stand-in of the message box: its caption and text on stderr.
  std::fprintf(stderr, "%s: %s\n", label, text.c_str());
  const INT answer = MessageAnswers::Instance().Answer(type & 0x00FFFFFFu);
  session->AppendLog(std::string(label) + ": " + text + " (answer " + std::to_string(answer) + ")");
  return answer;
}

MSI_API BOOL MsiGetMode(MSIHANDLE session, MSIRUNMODE mode) {
  std::shared_ptr<Session> opened = SessionOf(session);
  if (!opened) return 0;
  if (mode == MSIRUNMODE_LOGENABLED) return 1;  // every session keeps an install log
  return opened->Mode(mode) ? 1 : 0;
}

MSI_API UINT MsiSetMode(MSIHANDLE session, MSIRUNMODE mode, BOOL state) {
  std::shared_ptr<Session> opened = SessionOf(session);
  if (!opened) return ERROR_INVALID_HANDLE;
  // As on the installer, only the reboot modes may be set by a custom action.
  if (mode != MSIRUNMODE_REBOOTATEND && mode != MSIRUNMODE_REBOOTNOW) return ERROR_ACCESS_DENIED;
  opened->SetMode(mode, state != 0);
  return ERROR_SUCCESS;
}

MSI_API UINT MsiSetTargetPathA(MSIHANDLE session, LPCSTR folder, LPCSTR path) {
  return SetTargetPath(session, folder, installer::Narrow(folder), path, installer::Narrow(path));
}

MSI_API UINT MsiSetTargetPathW(MSIHANDLE session, LPCWSTR folder, LPCWSTR path) {
  return SetTargetPath(session, Given(folder), installer::Narrow(folder), Given(path), installer::Narrow(path));
}

MSI_API UINT MsiGetTargetPathA(MSIHANDLE session, LPCSTR folder, LPSTR buffer, DWORD* length) {
  if (!folder) return ERROR_INVALID_PARAMETER;
  return GetTargetPath(session, installer::Narrow(folder), buffer, length);
}

MSI_API UINT MsiGetTargetPathW(MSIHANDLE session, LPCWSTR folder, LPWSTR buffer, DWORD* length) {
  if (!folder) return ERROR_INVALID_PARAMETER;
  return GetTargetPath(session, installer::Narrow(folder), buffer, length);
}

MSI_API MSICONDITION MsiEvaluateConditionA(MSIHANDLE session, LPCSTR condition) {
  return EvaluateCondition(session, condition != nullptr, installer::Narrow(condition));
}

MSI_API MSICONDITION MsiEvaluateConditionW(MSIHANDLE session, LPCWSTR condition) {
  return EvaluateCondition(session, condition != nullptr, installer::Narrow(condition));
}

MSI_API UINT MsiDoActionA(MSIHANDLE session, LPCSTR action) {
  return DoAction(session, action != nullptr, installer::Narrow(action));
}

MSI_API UINT MsiDoActionW(MSIHANDLE session, LPCWSTR action) {
  return DoAction(session, action != nullptr, installer::Narrow(action));
}

MSI_API INSTALLUILEVEL MsiSetInternalUI(INSTALLUILEVEL level, HWND* window) {
  if (window) *window = nullptr;  // no parent windows here
  return MessageAnswers::Instance().SetInternalUi(level);
}

MSI_API UINT MsiEnableLogA(DWORD /*logMode*/, LPCSTR logFile, DWORD attributes) {
  const bool done = installer::InstallLogFile::Instance().Enable(installer::Narrow(logFile),
                                                                 (attributes & INSTALLLOGATTRIBUTES_APPEND) != 0);
  return done ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

MSI_API UINT MsiEnableLogW(DWORD logMode, LPCWSTR logFile, DWORD attributes) {
  return MsiEnableLogA(logMode, installer::Narrow(logFile).c_str(), attributes);
}
