/*
 * Answers questions about installed products from the installed-products store: a product's
 * information by property name, the client products of a component, and a component's key path
 * with whether it is present. Each A and W entry point checks its pointers and turns wide text
 * into UTF-8. It then asks a helper that queries InstalledStore::Current() and maps its
 * StoreResult to an installer code. The text found is copied out under the length protocol,
 * counted in UTF-8 bytes or UTF-16 units to match the entry point.
 */
#include "MsiProducts.h"

#include <string>

#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "platform/installer/BufferProtocol.h"
#include "platform/installer/InstalledStore.h"
#include "platform/installer/ProductVersion.h"
#include "platform/installer/TextArguments.h"

namespace {

using installer::InstalledStore;
using installer::StoreResult;

// Product information names a caller may ask for. A product reports "" for one
// of these it does not have; any other name is not a product property (1608)
// unless the product's registration stored it.
const char* const kKnownProperties[] = {
    "VersionString", "ProductName", "InstallLocation", "LocalPackage", "InstalledProductName",
    "Version", "VersionMajor", "VersionMinor", "Publisher", "InstallDate", "InstallSource",
    "PackageName", "PackageCode", "Language", "Transforms", "AssignmentType", "HelpLink",
    "HelpTelephone", "URLInfoAbout", "URLUpdateInfo", "ProductID", "RegOwner", "RegCompany",
    "ProductIcon",
};

// A linear search of kKnownProperties, reached only after the stored and derived lookups have
// missed.
bool IsKnownProperty(const std::string& name) {
  for (const char* known : kKnownProperties)
    if (name == known) return true;
  return false;
}

// Properties computed from the stored ones, as the installer reports them.
bool DerivedProperty(const installer::InstalledProduct& product, const std::string& name,
                     std::string* value) {
  if (name == "InstalledProductName") {
    *value = product.Property(installer::kProductName);
    return true;
  }
  // Any other name is not derived, and ProductInfo then falls back to the known-property list.
  if (name != "Version" && name != "VersionMajor" && name != "VersionMinor") return false;
  const std::string version = product.Property(installer::kVersionString);
  // An empty VersionString makes all three version names empty instead of parsing nothing.
  if (version.empty()) {
    value->clear();
    return true;
  }
  // Version reports pieces.Packed() as a decimal number; VersionMajor and VersionMinor report
  // their part alone.
  const installer::ProductVersion pieces = installer::ProductVersion::Parse(version);
  if (name == "VersionMajor") {
    *value = std::to_string(pieces.major);
  } else if (name == "VersionMinor") {
    *value = std::to_string(pieces.minor);
  } else {
    *value = std::to_string(pieces.Packed());
  }
  return true;
}

// Looks up in a fixed order. A stored property wins, even over a derived name such as Version;
// then comes a derived value; then a known name the product lacks gives "". Anything else is
// ERROR_UNKNOWN_PROPERTY.
UINT ProductInfo(const std::string& productCode, const std::string& property, std::string* value) {
  std::shared_ptr<const installer::InstalledProduct> product;
  const StoreResult result = InstalledStore::Current().ProductEntry(productCode, &product);
  if (result == StoreResult::InvalidCode) return ERROR_INVALID_PARAMETER;
  if (result == StoreResult::UnknownProduct) return ERROR_UNKNOWN_PRODUCT;
  if (result != StoreResult::Ok) return ERROR_BAD_CONFIGURATION;
  const auto stored = product->properties.find(property);
  if (stored != product->properties.end()) {
    *value = stored->second;
    return ERROR_SUCCESS;
  }
  if (DerivedProperty(*product, property, value)) return ERROR_SUCCESS;
  if (!IsKnownProperty(property)) return ERROR_UNKNOWN_PROPERTY;
  value->clear();
  return ERROR_SUCCESS;
}

// index counts from 0 over the component's client list. Once it reaches the list's size the result
// is ERROR_NO_MORE_ITEMS, which ends a caller's enumeration loop.
UINT ClientOfComponent(const std::string& componentCode, DWORD index, std::string* productCode) {
  std::shared_ptr<const installer::InstalledComponent> component;
  const StoreResult result = InstalledStore::Current().ComponentEntry(componentCode, &component);
  if (result == StoreResult::InvalidCode) return ERROR_INVALID_PARAMETER;
  if (result == StoreResult::UnknownComponent) return ERROR_UNKNOWN_COMPONENT;
  if (result != StoreResult::Ok) return ERROR_BAD_CONFIGURATION;
  if (index >= component->clients.size()) return ERROR_NO_MORE_ITEMS;
  *productCode = component->clients[index].productCode;
  return ERROR_SUCCESS;
}

// Both codes are checked before the store is read. A component the store lacks, or one without
// this product among its clients, gives INSTALLSTATE_UNKNOWN; only a matching client fills
// keyPath.
INSTALLSTATE ComponentPath(const std::string& productCode, const std::string& componentCode,
                           std::string* keyPath) {
  const std::string product = InstalledStore::NormalizeCode(productCode);
  if (product.empty() || !InstalledStore::IsValidCode(componentCode)) return INSTALLSTATE_INVALIDARG;
  std::shared_ptr<const installer::InstalledComponent> component;
  const StoreResult result = InstalledStore::Current().ComponentEntry(componentCode, &component);
  if (result == StoreResult::UnknownComponent) return INSTALLSTATE_UNKNOWN;
  if (result != StoreResult::Ok) return INSTALLSTATE_BADCONFIG;
  for (const installer::ComponentClient& client : component->clients) {
    if (client.productCode != product) continue;
    *keyPath = client.keyPath;
    // Only a file-system key path can be missing; other key paths (registry
    // keys, for instance) count as present.
    const bool isFilePath = keyPath->front() == '/';
    // Example: a key path starting with '/' that no longer exists gives ABSENT, while any path not
    // starting with '/' is LOCAL without a file check.
    return isFilePath && !platform::PathExists(*keyPath) ? INSTALLSTATE_ABSENT : INSTALLSTATE_LOCAL;
  }
  return INSTALLSTATE_UNKNOWN;
}

// A too-small buffer turns LOCAL or ABSENT into INSTALLSTATE_MOREDATA; otherwise the state found
// is kept.
INSTALLSTATE StateAfterCopy(INSTALLSTATE state, installer::CopyOutcome outcome) {
  return outcome == installer::CopyOutcome::TooSmall ? INSTALLSTATE_MOREDATA : state;
}

}  // namespace

// A null value with a length asks only for the length; a value without a length is refused. Store
// errors return before anything is written.
MSI_API UINT MsiGetProductInfoA(LPCSTR product, LPCSTR property, LPSTR value, DWORD* valueLength) {
  if (!product || !property || (value && !valueLength)) return ERROR_INVALID_PARAMETER;
  std::string text;
  const UINT result = ProductInfo(product, property, &text);
  if (result != ERROR_SUCCESS) return result;
  return installer::CopyOut(text, value, valueLength);
}

MSI_API UINT MsiGetProductInfoW(LPCWSTR product, LPCWSTR property, LPWSTR value, DWORD* valueLength) {
  if (!product || !property || (value && !valueLength)) return ERROR_INVALID_PARAMETER;
  std::string text;
  const UINT result = ProductInfo(platform::Utf16ToUtf8(product), platform::Utf16ToUtf8(property), &text);
  if (result != ERROR_SUCCESS) return result;
  return installer::CopyOut(text, value, valueLength);
}

// On success the code and its terminator are written into product; on failure product is left
// untouched.
MSI_API UINT MsiEnumClientsA(LPCSTR component, DWORD index, LPSTR product) {
  if (!component || !product) return ERROR_INVALID_PARAMETER;
  std::string code;
  const UINT result = ClientOfComponent(component, index, &code);
  if (result == ERROR_SUCCESS) {
    code.copy(product, code.size());
    product[code.size()] = '\0';
  }
  return result;
}

// The UTF-8 code is widened before copying, so the terminator lands after its UTF-16 units.
MSI_API UINT MsiEnumClientsW(LPCWSTR component, DWORD index, LPWSTR product) {
  if (!component || !product) return ERROR_INVALID_PARAMETER;
  std::string code;
  const UINT result = ClientOfComponent(platform::Utf16ToUtf8(component), index, &code);
  if (result == ERROR_SUCCESS) {
    const std::u16string wide = platform::Utf8ToUtf16(code);
    wide.copy(product, wide.size());
    product[wide.size()] = u'\0';
  }
  return result;
}

// Only LOCAL and ABSENT carry a path to copy; every other state returns at once and leaves path as
// it was.
MSI_API INSTALLSTATE MsiGetComponentPathA(LPCSTR product, LPCSTR component, LPSTR path, DWORD* pathLength) {
  if (!product || !component || (path && !pathLength)) return INSTALLSTATE_INVALIDARG;
  std::string keyPath;
  const INSTALLSTATE state = ComponentPath(product, component, &keyPath);
  if (state != INSTALLSTATE_LOCAL && state != INSTALLSTATE_ABSENT) return state;
  return StateAfterCopy(state, installer::CopyToBuffer(keyPath, path, pathLength));
}

// The key path is widened first, so *pathLength counts UTF-16 units.
MSI_API INSTALLSTATE MsiGetComponentPathW(LPCWSTR product, LPCWSTR component, LPWSTR path, DWORD* pathLength) {
  if (!product || !component || (path && !pathLength)) return INSTALLSTATE_INVALIDARG;
  std::string keyPath;
  const INSTALLSTATE state = ComponentPath(platform::Utf16ToUtf8(product), platform::Utf16ToUtf8(component), &keyPath);
  if (state != INSTALLSTATE_LOCAL && state != INSTALLSTATE_ABSENT) return state;
  return StateAfterCopy(state, installer::CopyToBuffer(platform::Utf8ToUtf16(keyPath), path, pathLength));
}
