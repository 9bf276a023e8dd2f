/*
 * Reads text from the installer API (session properties, folder target paths, record fields, the
 * install log) through one helper: a first call with a one-character buffer asks for the length, a
 * second reads into a buffer one larger. A failed call, or a zero length, gives "".
 */
#include "MsiText.h"

#include <functional>

namespace hosttext {
namespace {

// Runs getter once for the length and once with a buffer of that size.
std::string ReadText(const std::function<UINT(char*, DWORD*)>& getter) {
  char probe[1] = {0};
  DWORD length = 0;
  // Any first result other than ERROR_MORE_DATA with a length also gives "".
  if (getter(probe, &length) != ERROR_MORE_DATA || length == 0) return std::string();
  std::string text(length + 1, '\0');
  DWORD size = length + 1;
  if (getter(&text[0], &size) != ERROR_SUCCESS) return std::string();
  // The length excludes the terminating null: for "abc", length is 3, the buffer 4, size returns
  // 3, and the resize drops the null slot.
  text.resize(size);
  return text;
}

}  // namespace

std::string Property(MSIHANDLE session, const std::string& name) {
  return ReadText([&](char* buffer, DWORD* length) { return MsiGetPropertyA(session, name.c_str(), buffer, length); });
}

std::string TargetPath(MSIHANDLE session, const std::string& folder) {
  return ReadText([&](char* buffer, DWORD* length) { return MsiGetTargetPathA(session, folder.c_str(), buffer, length); });
}

std::string Field(MSIHANDLE record, UINT field) {
  return ReadText([&](char* buffer, DWORD* length) { return MsiRecordGetStringA(record, field, buffer, length); });
}

std::string InstallLog(MSIHANDLE session) {
  return ReadText([&](char* buffer, DWORD* length) { return QmMsiGetInstallLog(session, buffer, length); });
}

}  // namespace hosttext
