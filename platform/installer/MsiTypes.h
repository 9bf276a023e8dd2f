// Basic types of the installer API as the custom actions and the engine see
// them. Our own declarations, written from the API's documented behaviour.
#pragma once

#include <cstdint>

typedef std::uint32_t UINT;
typedef std::int32_t INT;
typedef std::uint32_t DWORD;
typedef std::uint32_t MSIHANDLE;
typedef int BOOL;
typedef char16_t WCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPWSTR;

// MSI_API marks the runtime's C functions; MSI_CLASS_API its C++ classes and
// data that the system's own programs use.
#if defined(__GNUC__)
#define MSI_API extern "C" __attribute__((visibility("default")))
#define MSI_CLASS_API __attribute__((visibility("default")))
#else
#define MSI_API extern "C"
#define MSI_CLASS_API
#endif

// Return codes the system relies on.
enum : UINT {
  ERROR_SUCCESS = 0,
  ERROR_INVALID_HANDLE = 6,
  ERROR_INVALID_DATA = 13,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_MORE_DATA = 234,
  ERROR_NO_MORE_ITEMS = 259,
  ERROR_INSTALL_USEREXIT = 1602,
  ERROR_INSTALL_FAILURE = 1603,
  ERROR_UNKNOWN_PRODUCT = 1605,
  ERROR_UNKNOWN_COMPONENT = 1607,
  ERROR_UNKNOWN_PROPERTY = 1608,
  ERROR_BAD_QUERY_SYNTAX = 1615,
  ERROR_FUNCTION_NOT_CALLED = 1626,
  ERROR_FUNCTION_FAILED = 1627,
  ERROR_CREATE_FAILED = 1631,
};
