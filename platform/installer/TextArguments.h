// Text in and out of the API functions of both widths: arguments become
// UTF-8 inside the runtime, and results go back through the length protocol
// of BufferProtocol.h in the caller's width.
#pragma once

#include <string>

#include "platform/installer/MsiTypes.h"

namespace installer {

// Copies a UTF-8 value to a caller's buffer: 0, or 234 when it did not fit.
UINT CopyOut(const std::string& utf8, char* buffer, DWORD* length);
UINT CopyOut(const std::string& utf8, char16_t* buffer, DWORD* length);

// Text arguments of the W forms, as UTF-8; a null pointer gives "".
std::string Narrow(LPCWSTR text);
// Text arguments of the A forms; a null pointer gives "".
inline std::string Narrow(LPCSTR text) { return text ? std::string(text) : std::string(); }

}  // namespace installer
