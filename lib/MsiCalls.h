// The installer functions in the width of the build. Each text function is
// overloaded on the character type, so one call in the wrapper's sources
// reaches the A form in the 8-bit build and the W form in the wide build.
#pragma once

#include "platform/installer/MsiApi.h"

namespace msistd {
namespace calls {

// The pointer type picks the overload: c_str() of the build's string, like an MSISTD_TEXT literal,
// is const char* in the 8-bit build and const char16_t* in the wide build.
inline UINT MsiRecordSetString(MSIHANDLE record, UINT field, const char* value) {
  return ::MsiRecordSetStringA(record, field, value);
}
inline UINT MsiRecordSetString(MSIHANDLE record, UINT field, const char16_t* value) {
  return ::MsiRecordSetStringW(record, field, value);
}

// length goes both ways. On entry it is the room in buffer, in characters. On return it is the
// text's length without the terminator. _CGetString relies on this by first calling with length 0.
inline UINT MsiRecordGetString(MSIHANDLE record, UINT field, char* buffer, DWORD* length) {
  return ::MsiRecordGetStringA(record, field, buffer, length);
}
inline UINT MsiRecordGetString(MSIHANDLE record, UINT field, char16_t* buffer, DWORD* length) {
  return ::MsiRecordGetStringW(record, field, buffer, length);
}

// The view handle comes out through view and holds a view only when the call returns 0.
inline UINT MsiDatabaseOpenView(MSIHANDLE database, const char* query, MSIHANDLE* view) {
  return ::MsiDatabaseOpenViewA(database, query, view);
}
inline UINT MsiDatabaseOpenView(MSIHANDLE database, const char16_t* query, MSIHANDLE* view) {
  return ::MsiDatabaseOpenViewW(database, query, view);
}

// It uses the same in-out length as MsiRecordGetString. _CGetString's property getter calls it
// with a CProperty's session handle and name.
inline UINT MsiGetProperty(MSIHANDLE session, const char* name, char* buffer, DWORD* length) {
  return ::MsiGetPropertyA(session, name, buffer, length);
}
inline UINT MsiGetProperty(MSIHANDLE session, const char16_t* name, char16_t* buffer, DWORD* length) {
  return ::MsiGetPropertyW(session, name, buffer, length);
}

inline UINT MsiSetProperty(MSIHANDLE session, const char* name, const char* value) {
  return ::MsiSetPropertyA(session, name, value);
}
inline UINT MsiSetProperty(MSIHANDLE session, const char16_t* name, const char16_t* value) {
  return ::MsiSetPropertyW(session, name, value);
}

// Expands the record's field 0 template against session. CSession::Format reaches it through
// _CGetString with the same length protocol.
inline UINT MsiFormatRecord(MSIHANDLE session, MSIHANDLE record, char* buffer, DWORD* length) {
  return ::MsiFormatRecordA(session, record, buffer, length);
}
inline UINT MsiFormatRecord(MSIHANDLE session, MSIHANDLE record, char16_t* buffer, DWORD* length) {
  return ::MsiFormatRecordW(session, record, buffer, length);
}

// The action's result code is returned as is; CSession::DoAction hands it to CheckCall.
inline UINT MsiDoAction(MSIHANDLE session, const char* action) { return ::MsiDoActionA(session, action); }
inline UINT MsiDoAction(MSIHANDLE session, const char16_t* action) { return ::MsiDoActionW(session, action); }

// CTargetPath::Value passes its directory name as folder and reports a nonzero result.
inline UINT MsiSetTargetPath(MSIHANDLE session, const char* folder, const char* path) {
  return ::MsiSetTargetPathA(session, folder, path);
}
inline UINT MsiSetTargetPath(MSIHANDLE session, const char16_t* folder, const char16_t* path) {
  return ::MsiSetTargetPathW(session, folder, path);
}

// The new session handle comes out through session.
inline UINT MsiOpenProduct(const char* product, MSIHANDLE* session) { return ::MsiOpenProductA(product, session); }
inline UINT MsiOpenProduct(const char16_t* product, MSIHANDLE* session) {
  return ::MsiOpenProductW(product, session);
}

// This returns an INSTALLSTATE, not an error code, and uses the same in-out length as the other
// getters. _CGetString's component getter ignores the state.
inline INSTALLSTATE MsiGetComponentPath(const char* product, const char* component, char* path, DWORD* length) {
  return ::MsiGetComponentPathA(product, component, path, length);
}
inline INSTALLSTATE MsiGetComponentPath(const char16_t* product, const char16_t* component, char16_t* path,
                                        DWORD* length) {
  return ::MsiGetComponentPathW(product, component, path, length);
}

// The in-out length is the same. _CGetString's product getter takes product and attribute from an
// _CProductInfo.
inline UINT MsiGetProductInfo(const char* product, const char* attribute, char* value, DWORD* length) {
  return ::MsiGetProductInfoA(product, attribute, value, length);
}
inline UINT MsiGetProductInfo(const char16_t* product, const char16_t* attribute, char16_t* value, DWORD* length) {
  return ::MsiGetProductInfoW(product, attribute, value, length);
}

// product must have room for a whole product code and its terminator. index counts from 0.
inline UINT MsiEnumClients(const char* component, DWORD index, char* product) {
  return ::MsiEnumClientsA(component, index, product);
}
inline UINT MsiEnumClients(const char16_t* component, DWORD index, char16_t* product) {
  return ::MsiEnumClientsW(component, index, product);
}

// size is in characters. FormatErrorMessage passes the array's element count and treats a returned
// 0 as no text.
inline DWORD MsiSystemErrorText(DWORD code, char* buffer, DWORD size) {
  return ::MsiSystemErrorTextA(code, buffer, size);
}
inline DWORD MsiSystemErrorText(DWORD code, char16_t* buffer, DWORD size) {
  return ::MsiSystemErrorTextW(code, buffer, size);
}

}  // namespace calls
}  // namespace msistd
