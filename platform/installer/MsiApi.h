// The installer API that the custom actions, the engine and the hosts call:
// records, databases and views, sessions (properties, formatting, messages,
// run modes, target paths, custom actions) and the products opened from the
// installed-products store. Our own declarations, written from the API's
// documented behaviour; every text function comes in two widths: A with 8-bit
// (UTF-8) text and W with 16-bit (char16_t, UTF-16) text.
//
// Length protocol of every text getter (F(..., buffer, &length)):
//  - on entry *length is the buffer's size in characters, terminator included;
//  - the value fits: it is copied with its terminator, *length becomes its
//    length without the terminator, the result is 0;
//  - it does not fit: as much as fits is copied and terminated (nothing is
//    written when the size is 0), *length becomes the value's full length
//    without the terminator, the result is 234 (ERROR_MORE_DATA);
//  - a null buffer with a length pointer: *length becomes the value's length, 0.
// A-form lengths count bytes of UTF-8, W-form lengths count UTF-16 units.
#pragma once

#include "platform/installer/MsiProducts.h"
#include "platform/installer/MsiTypes.h"

#ifndef QUENMARK_HWND_DEFINED
#define QUENMARK_HWND_DEFINED
typedef struct HWND__* HWND;
#endif

// Further codes the runtime returns.
enum : UINT {
  ERROR_ACCESS_DENIED = 5,
  ERROR_DIRECTORY = 267,
  ERROR_OPEN_FAILED = 110,
  ERROR_INVALID_HANDLE_STATE = 1609,
  ERROR_INSTALL_PACKAGE_OPEN_FAILED = 1619,
  ERROR_INVALID_DATATYPE = 1804,
};

// A field that holds no integer reads as this value.
enum : INT { MSI_NULL_INTEGER = INT(0x80000000u) };

// Message types of MsiProcessMessage (high byte) with the message-box flags
// of the low bytes (buttons, icon, default button).
enum INSTALLMESSAGE : UINT {
  INSTALLMESSAGE_FATALEXIT = 0x00000000,
  INSTALLMESSAGE_ERROR = 0x01000000,
  INSTALLMESSAGE_WARNING = 0x02000000,
  INSTALLMESSAGE_USER = 0x03000000,
  INSTALLMESSAGE_INFO = 0x04000000,
  INSTALLMESSAGE_FILESINUSE = 0x05000000,
  INSTALLMESSAGE_RESOLVESOURCE = 0x06000000,
  INSTALLMESSAGE_OUTOFDISKSPACE = 0x07000000,
  INSTALLMESSAGE_ACTIONSTART = 0x08000000,
  INSTALLMESSAGE_ACTIONDATA = 0x09000000,
  INSTALLMESSAGE_PROGRESS = 0x0A000000,
  INSTALLMESSAGE_COMMONDATA = 0x0B000000,
};

// Message-box flags that travel in the low bytes of a message type, and the
// answers (IDOK ...).
enum : UINT {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF,
  MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
};
enum : INT { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

enum INSTALLUILEVEL : UINT {
  INSTALLUILEVEL_NOCHANGE = 0,
  INSTALLUILEVEL_DEFAULT = 1,
  INSTALLUILEVEL_NONE = 2,
  INSTALLUILEVEL_BASIC = 3,
  INSTALLUILEVEL_REDUCED = 4,
  INSTALLUILEVEL_FULL = 5,
  // Flags that go with a level.
  INSTALLUILEVEL_HIDECANCEL = 0x20,
  INSTALLUILEVEL_PROGRESSONLY = 0x40,  // with BASIC: progress only, no message boxes
  INSTALLUILEVEL_ENDDIALOG = 0x80,
  INSTALLUILEVEL_SOURCERESONLY = 0x100,
  INSTALLUILEVEL_UACONLY = 0x200,
};

enum MSIRUNMODE : UINT {
  MSIRUNMODE_ADMIN = 0,
  MSIRUNMODE_ADVERTISE = 1,
  MSIRUNMODE_MAINTENANCE = 2,
  MSIRUNMODE_ROLLBACKENABLED = 3,
  MSIRUNMODE_LOGENABLED = 4,
  MSIRUNMODE_OPERATIONS = 5,
  MSIRUNMODE_REBOOTATEND = 6,
  MSIRUNMODE_REBOOTNOW = 7,
  MSIRUNMODE_CABINET = 8,
  MSIRUNMODE_SOURCESHORTNAMES = 9,
  MSIRUNMODE_TARGETSHORTNAMES = 10,
  MSIRUNMODE_WINDOWS9X = 12,
  MSIRUNMODE_ZAWENABLED = 13,
  MSIRUNMODE_SCHEDULED = 16,
  MSIRUNMODE_ROLLBACK = 17,
  MSIRUNMODE_COMMIT = 18,
};

// Persistence modes of MsiOpenDatabase: only reading is offered.
#define MSIDBOPEN_READONLY (static_cast<LPCSTR>(nullptr))
#define MSIDBOPEN_READONLYW (static_cast<LPCWSTR>(nullptr))

// ---- Handles ----
MSI_API UINT MsiCloseHandle(MSIHANDLE handle);
MSI_API UINT MsiCloseAllHandles();

// ---- Records ----
MSI_API MSIHANDLE MsiCreateRecord(UINT fieldCount);
MSI_API UINT MsiRecordGetFieldCount(MSIHANDLE record);  // (UINT)-1 for a bad handle
MSI_API BOOL MsiRecordIsNull(MSIHANDLE record, UINT field);
MSI_API UINT MsiRecordDataSize(MSIHANDLE record, UINT field);
MSI_API UINT MsiRecordClearData(MSIHANDLE record);
MSI_API UINT MsiRecordSetInteger(MSIHANDLE record, UINT field, int value);
MSI_API int MsiRecordGetInteger(MSIHANDLE record, UINT field);
MSI_API UINT MsiRecordSetStringA(MSIHANDLE record, UINT field, LPCSTR value);
MSI_API UINT MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value);
MSI_API UINT MsiRecordGetStringA(MSIHANDLE record, UINT field, LPSTR buffer, DWORD* length);
MSI_API UINT MsiRecordGetStringW(MSIHANDLE record, UINT field, LPWSTR buffer, DWORD* length);
// Reads the next *size bytes of a stream field into buffer (*size becomes the
// count read, 0 at the end); a null buffer gives the bytes left in *size.
MSI_API UINT MsiRecordReadStream(MSIHANDLE record, UINT field, char* buffer, DWORD* size);

// ---- Databases and views ----
MSI_API UINT MsiOpenDatabaseA(LPCSTR path, LPCSTR persist, MSIHANDLE* database);
MSI_API UINT MsiOpenDatabaseW(LPCWSTR path, LPCWSTR persist, MSIHANDLE* database);
MSI_API MSIHANDLE MsiGetActiveDatabase(MSIHANDLE session);
MSI_API UINT MsiDatabaseOpenViewA(MSIHANDLE database, LPCSTR query, MSIHANDLE* view);
MSI_API UINT MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view);
MSI_API UINT MsiViewExecute(MSIHANDLE view, MSIHANDLE parameters);
MSI_API UINT MsiViewFetch(MSIHANDLE view, MSIHANDLE* record);
MSI_API UINT MsiViewClose(MSIHANDLE view);

// ---- Sessions ----
MSI_API UINT MsiOpenPackageA(LPCSTR packagePath, MSIHANDLE* session);
MSI_API UINT MsiOpenPackageW(LPCWSTR packagePath, MSIHANDLE* session);
MSI_API UINT MsiOpenProductA(LPCSTR productCode, MSIHANDLE* session);
MSI_API UINT MsiOpenProductW(LPCWSTR productCode, MSIHANDLE* session);
MSI_API UINT MsiGetPropertyA(MSIHANDLE session, LPCSTR name, LPSTR buffer, DWORD* length);
MSI_API UINT MsiGetPropertyW(MSIHANDLE session, LPCWSTR name, LPWSTR buffer, DWORD* length);
MSI_API UINT MsiSetPropertyA(MSIHANDLE session, LPCSTR name, LPCSTR value);
MSI_API UINT MsiSetPropertyW(MSIHANDLE session, LPCWSTR name, LPCWSTR value);
MSI_API UINT MsiFormatRecordA(MSIHANDLE session, MSIHANDLE record, LPSTR buffer, DWORD* length);
MSI_API UINT MsiFormatRecordW(MSIHANDLE session, MSIHANDLE record, LPWSTR buffer, DWORD* length);
// Information, action-start and action-data messages go to the install log
// (0); a user message (error, warning, user, fatal exit, out of disk space) is
// answered by the UI level: none gives 0, otherwise the next scripted answer
// or the box's default button; any other message (progress among them) is not
// logged and gives 0. -1: bad handle.
MSI_API INT MsiProcessMessage(MSIHANDLE session, INSTALLMESSAGE type, MSIHANDLE record);
MSI_API BOOL MsiGetMode(MSIHANDLE session, MSIRUNMODE mode);
MSI_API UINT MsiSetMode(MSIHANDLE session, MSIRUNMODE mode, BOOL state);
MSI_API UINT MsiSetTargetPathA(MSIHANDLE session, LPCSTR folder, LPCSTR path);
MSI_API UINT MsiSetTargetPathW(MSIHANDLE session, LPCWSTR folder, LPCWSTR path);
MSI_API UINT MsiGetTargetPathA(MSIHANDLE session, LPCSTR folder, LPSTR buffer, DWORD* length);
MSI_API UINT MsiGetTargetPathW(MSIHANDLE session, LPCWSTR folder, LPWSTR buffer, DWORD* length);
// The result of a conditional statement; an error is also written to the
// session's install log with its reason.
enum MSICONDITION : INT {
  MSICONDITION_FALSE = 0,
  MSICONDITION_TRUE = 1,
  MSICONDITION_NONE = 2,  // empty condition
  MSICONDITION_ERROR = 3,
};
MSI_API MSICONDITION MsiEvaluateConditionA(MSIHANDLE session, LPCSTR condition);
MSI_API MSICONDITION MsiEvaluateConditionW(MSIHANDLE session, LPCWSTR condition);
MSI_API UINT MsiDoActionA(MSIHANDLE session, LPCSTR action);
MSI_API UINT MsiDoActionW(MSIHANDLE session, LPCWSTR action);
MSI_API INSTALLUILEVEL MsiSetInternalUI(INSTALLUILEVEL level, HWND* window);
// Names a file that receives every session's log lines as well (a null or
// empty name stops it); with INSTALLLOGATTRIBUTES_APPEND the file is not
// emptied first. The log modes are accepted; every line is written.
enum : DWORD { INSTALLLOGATTRIBUTES_APPEND = 0x1 };
MSI_API UINT MsiEnableLogA(DWORD logMode, LPCSTR logFile, DWORD attributes);
MSI_API UINT MsiEnableLogW(DWORD logMode, LPCWSTR logFile, DWORD attributes);

// ---- System error texts (the stand-in for FormatMessage from the system) ----
// Copies the system's text for code (with its trailing "\r\n") into buffer of
// size characters; returns the characters written without the terminator, or
// 0 when the code has no text or the buffer is too small.
MSI_API DWORD MsiSystemErrorTextA(DWORD code, LPSTR buffer, DWORD size);
MSI_API DWORD MsiSystemErrorTextW(DWORD code, LPWSTR buffer, DWORD size);

// ---- Hooks for hosts and tests (not part of the Windows API) ----
// Handles currently open, and closes of handles that were already closed.
MSI_API UINT QmMsiOpenHandleCount();
MSI_API UINT QmMsiDoubleCloseCount();
// Queues answers for the next user messages of every session (in order).
// The variable QUENMARK_MSI_ANSWERS ("6,7,...") queues them for a child process.
MSI_API void QmMsiQueueAnswer(INT answer);
MSI_API void QmMsiClearAnswers();
// The session's install log, one line per message, each ended by "\n"
// (length protocol as above).
MSI_API UINT QmMsiGetInstallLog(MSIHANDLE session, LPSTR buffer, DWORD* length);
// Sets a run mode of a session without the limits of MsiSetMode (hosts only).
MSI_API UINT QmMsiSetRunMode(MSIHANDLE session, MSIRUNMODE mode, BOOL state);
