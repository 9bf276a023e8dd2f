#include "platform/installer/TextArguments.h"

#include "platform/TextEncoding.h"
#include "platform/installer/BufferProtocol.h"

namespace installer {

UINT CopyOut(const std::string& utf8, char* buffer, DWORD* length) {
  if (buffer && !length) return ERROR_INVALID_PARAMETER;
  return ReturnCodeOf(CopyToBuffer(utf8, buffer, length));
}

UINT CopyOut(const std::string& utf8, char16_t* buffer, DWORD* length) {
  if (buffer && !length) return ERROR_INVALID_PARAMETER;
  return ReturnCodeOf(CopyToBuffer(platform::Utf8ToUtf16(utf8), buffer, length));
}

std::string Narrow(LPCWSTR text) { return platform::Utf16ToUtf8(text); }

}  // namespace installer
