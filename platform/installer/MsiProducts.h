// Queries on installed products and components, in both widths: the A functions
// take and return 8-bit (UTF-8) text, the W functions UTF-16 text in char16_t.
// Our own declarations, written from the API's documented behaviour; the data
// comes from the installed-products store (InstalledStore.h).
//
// Text results follow the length protocol of BufferProtocol.h: the length
// argument holds the buffer size in characters on entry and the text's length
// without terminator on return; ERROR_MORE_DATA (234) when the buffer is too
// small, and nothing is written past the size given.
#pragma once

#include "platform/installer/MsiTypes.h"

// The installed-products store exists but cannot be read or understood.
enum : UINT { ERROR_BAD_CONFIGURATION = 1610 };

// State of a component for a product, as MsiGetComponentPath reports it.
typedef int INSTALLSTATE;
enum : INSTALLSTATE {
  INSTALLSTATE_BADCONFIG = -6,   // the installed-products store cannot be read
  INSTALLSTATE_MOREDATA = -3,    // the buffer is too small for the path
  INSTALLSTATE_INVALIDARG = -2,  // a null or malformed argument
  INSTALLSTATE_UNKNOWN = -1,     // unknown component, or the product is not one of its clients
  INSTALLSTATE_ABSENT = 2,       // registered, but the key path's file or folder is missing
  INSTALLSTATE_LOCAL = 3,        // registered and present
};

// Product information of an installed product. The properties are those the
// store keeps, among them "VersionString", "ProductName", "InstallLocation" and
// "LocalPackage" (the cached package); "InstalledProductName" is "ProductName",
// and "VersionMajor", "VersionMinor" and "Version" (major << 24 | minor << 16 |
// build, in decimal) are derived from "VersionString". A known property that the
// product does not have gives "".
// Returns 0; 87 for a null or malformed product code, a null property name or a
// buffer without a length; 1605 when the product is not installed; 1608 when the
// property name is not a product property; 234 when the buffer is too small;
// 1610 when the store cannot be read.
MSI_API UINT MsiGetProductInfoA(LPCSTR product, LPCSTR property, LPSTR value, DWORD* valueLength);
MSI_API UINT MsiGetProductInfoW(LPCWSTR product, LPCWSTR property, LPWSTR value, DWORD* valueLength);

// The product code of the index-th client of a component, in registration
// order, into a buffer of at least 39 characters (a braced GUID and its terminator).
// Returns 0; 259 when index is past the last client; 1607 when no product has
// registered the component; 87 for a null or malformed component code or a null
// buffer; 1610 when the store cannot be read.
MSI_API UINT MsiEnumClientsA(LPCSTR component, DWORD index, LPSTR product);
MSI_API UINT MsiEnumClientsW(LPCWSTR component, DWORD index, LPWSTR product);

// The key path of a component as installed by a product, and its state:
// INSTALLSTATE_LOCAL when it is present; INSTALLSTATE_ABSENT when its file or
// folder (an absolute path) is missing, the path being returned all the same;
// INSTALLSTATE_UNKNOWN for an unknown component or a product that is not its
// client; INSTALLSTATE_INVALIDARG for null or malformed codes or a buffer without
// a length; INSTALLSTATE_BADCONFIG when the store cannot be read;
// INSTALLSTATE_MOREDATA when the buffer is too small (the length then holds the
// path's length). The buffer may be null to ask for the length only.
MSI_API INSTALLSTATE MsiGetComponentPathA(LPCSTR product, LPCSTR component, LPSTR path, DWORD* pathLength);
MSI_API INSTALLSTATE MsiGetComponentPathW(LPCWSTR product, LPCWSTR component, LPWSTR path, DWORD* pathLength);
