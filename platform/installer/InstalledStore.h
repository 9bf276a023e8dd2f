// The machine's installed state as the installer runtime keeps it: installed
// products with their product information, and components with the products
// that installed them (their clients) and each client's key path.
//
// The state is one text file under the machine-state root
// (platform/MachineState.h), "<root>/installer/installed.txt", shared by every
// process. Each change takes an exclusive lock on "<root>/installer/installed.lock",
// reads the file, changes it and replaces it atomically (temporary file and
// rename), so two processes that register at the same time both keep their
// change. Readers see either the old or the new file, never a mixture.
// The file format is described in docs/platform.md.
//
// Product and component codes are braced GUIDs ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// hexadecimal digits of either case). Every code is checked before it is used and
// kept in upper case, so lookups do not depend on the case a caller writes.
//
// Typical use by an installer (the order matters: a component client must be an
// installed product):
//
//   installer::InstalledStore store;                      // under the machine-state root
//   installer::ProductProperties props;
//   props[installer::kVersionString] = "9.1.032";
//   props[installer::kProductName] = "Quenmark Tools";
//   props[installer::kInstallLocation] = "/opt/quenmark/tools/";
//   std::string cached;
//   if (store.CachePackage(code, "/media/tools.msi", &cached) == installer::StoreResult::Ok)
//     props[installer::kLocalPackage] = cached;
//   if (store.RegisterProduct(code, props) != installer::StoreResult::Ok) ...
//   store.RegisterComponentClient(componentCode, code, "/opt/quenmark/tools/bin/tool");
//   ...
//   store.RemoveProduct(code);   // also drops it from every component it was a client of
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/installer/MsiTypes.h"

namespace platform {
class HeldFile;
class FileLock;
}  // namespace platform

namespace installer {

// Product information names the runtime stores and reports.
extern MSI_CLASS_API const char* const kVersionString;    // "VersionString"
extern MSI_CLASS_API const char* const kProductName;      // "ProductName"
extern MSI_CLASS_API const char* const kInstallLocation;  // "InstallLocation"
extern MSI_CLASS_API const char* const kLocalPackage;     // "LocalPackage": the cached package

// Product information by name (names are case-sensitive).
typedef std::map<std::string, std::string> ProductProperties;

struct MSI_CLASS_API InstalledProduct {
  std::string code;  // upper-case braced GUID
  ProductProperties properties;

  // The value of one property; "" when it is not stored.
  std::string Property(const std::string& name) const;
};

struct ComponentClient {
  std::string productCode;  // upper-case braced GUID
  std::string keyPath;
};

struct InstalledComponent {
  std::string code;                     // upper-case braced GUID
  std::vector<ComponentClient> clients;  // in registration order
};

// A component of an install and the key path of the installed product in it.
struct ComponentKeyPath {
  std::string componentCode;
  std::string keyPath;
};

enum class StoreResult {
  Ok,
  InvalidCode,       // a product or component code is not a braced GUID
  InvalidValue,      // a property name that is empty or not a plain name, an empty key path
  UnknownProduct,    // the product is not installed
  UnknownComponent,  // no product has registered the component
  StoreUnavailable,  // the state folder or file cannot be made, locked, read or written
  PackageUnreadable, // a package to cache cannot be read
  StoreCorrupt,      // the state file cannot be understood; it is left untouched
  Refused,           // the caller's check of the product as registered refused the change
};

// A short English text for a result, for messages and logs.
MSI_CLASS_API const char* StoreResultText(StoreResult result);

// The result's text and, after a colon, what the store said of it (its
// LastError), for a message that names both.
inline std::string StoreFailureText(StoreResult result, const std::string& detail) {
  std::string text = StoreResultText(result);
  if (!detail.empty()) text += ": " + detail;
  return text;
}

class MSI_CLASS_API InstalledStore {
 public:
  // The store under the machine-state root (QUENMARK_MACHINE_ROOT or its default).
  // The root need not exist: queries then find nothing installed, and the
  // first change creates it.
  InstalledStore();
  // The store in the given folder (used by tests and tools that name one).
  explicit InstalledStore(const std::string& directory);

  // The store under the machine-state root now in effect, kept for this
  // thread while the root stays the same: a check asks it many questions.
  static const InstalledStore& Current();

  // True when text is a braced GUID.
  static bool IsValidCode(const std::string& text);
  // The code in upper case; "" when it is not a braced GUID.
  static std::string NormalizeCode(const std::string& text);
  // True for a property name the store accepts: letters, digits, "_" and ".".
  static bool IsValidPropertyName(const std::string& name);

  // Registers a product, or updates one that is installed already: the given
  // properties are set, others it had are kept (an empty value removes one).
  // A new product comes after every product registered before it.
  StoreResult RegisterProduct(const std::string& productCode, const ProductProperties& properties);

  // Removes a product and its registrations as a component client; a component
  // left without clients is no longer known. When the product's "LocalPackage"
  // is this store's cached copy for it, that file is deleted too.
  StoreResult RemoveProduct(const std::string& productCode);

  // Records that an installed product is a client of a component, with its key
  // path (a file or folder path, or any other non-empty text). A new client comes
  // after the component's earlier clients; registering again replaces the key path
  // and keeps the client's place.
  StoreResult RegisterComponentClient(const std::string& componentCode,
                                      const std::string& productCode, const std::string& keyPath);

  // Registers an install whole: caches the package as the product's cached
  // package, then registers the product with the properties ("LocalPackage"
  // set to that copy, whose path is given back) and as a client of each
  // component, all in one change of the store. When any step fails, nothing
  // changes: the store stays as it was, and so does the package cache (an
  // earlier copy of the product's package comes back, a new one goes; where
  // the earlier copy could be given no second name, the new copy stays in its
  // place, so that an installed product never loses its only package).
  // accept, when given, is asked under the store's lock, before anything
  // changes, with the product as registered at that moment (null when it is
  // not installed); false refuses the install (Refused), so a check such as
  // "never over a newer version" holds against installs running at once.
  StoreResult RegisterInstall(const std::string& productCode, const std::string& packagePath,
                              ProductProperties properties, const std::vector<ComponentKeyPath>& components,
                              std::string* cachedPath,
                              const std::function<bool(const InstalledProduct*)>& accept = nullptr);

  // Puts right what installs cut short (their process killed) left in the
  // package cache: where a product's registration never stood, its earlier
  // cached package comes back; where it stood, the earlier copy goes. Every
  // change of the store does this first, under its lock; a reader of a cached
  // package (a removal) calls it before it opens one.
  StoreResult SettleInterruptedInstalls();

  StoreResult FindProduct(const std::string& productCode, InstalledProduct* product) const;
  StoreResult FindComponent(const std::string& componentCode, InstalledComponent* component) const;
  // The same without a copy: the entry shares the state the store read, which
  // stays as it was while the entry is held (later changes make a new state).
  StoreResult ProductEntry(const std::string& productCode, std::shared_ptr<const InstalledProduct>* product) const;
  StoreResult ComponentEntry(const std::string& componentCode,
                             std::shared_ptr<const InstalledComponent>* component) const;
  // Every installed product / known component, in registration order.
  StoreResult ListProducts(std::vector<InstalledProduct>* products) const;
  StoreResult ListComponents(std::vector<InstalledComponent>* components) const;

  // Copies a package into the store's package cache as the product's cached
  // package (replacing an earlier copy atomically) and gives its path. The
  // product need not be registered yet; register "LocalPackage" with the path.
  StoreResult CachePackage(const std::string& productCode, const std::string& packagePath,
                           std::string* cachedPath);

  // The folder of the store, its state file, and where an installer keeps the
  // cached copy of a product's package ("<folder>/packages/<code>.msi"; "" for an
  // invalid code). The folder "packages" is created on demand by this call.
  const std::string& Directory() const { return directory_; }
  const std::string& StateFilePath() const { return statePath_; }
  std::string CachedPackagePath(const std::string& productCode) const;

  // Why the last failed call failed, in words (file names and system errors).
  const std::string& LastError() const { return lastError_; }

 private:
  struct State;
  // Reads and parses the state file (through held when one is given, so that
  // it can tell later whether the file changed); an absent file is empty.
  StoreResult Load(State* state, platform::HeldFile* held = nullptr) const;
  // The state as the file holds it now, for queries: parsed once and kept while
  // the file stays the same, so a check that asks many times reads it once.
  StoreResult Snapshot(std::shared_ptr<const State>* state) const;
  // Locks the store, loads it, applies edit and, when edit returns Ok, saves it.
  StoreResult Change(const std::function<StoreResult(State*)>& edit);
  // Takes the store's exclusive lock (making its folder first), for a change
  // whose package-cache files must change under the same lock as the state.
  StoreResult Lock(std::unique_ptr<platform::FileLock>* lock);
  // The settling of SettleInterruptedInstalls, under the lock, for the cached
  // package at cached.
  void SettleInterruptedInstall(const std::string& cached) const;
  // Change without taking the lock: the caller holds it.
  StoreResult ChangeLocked(const std::function<StoreResult(State*)>& edit);
  // Checks of the arguments of a registration; false (with LastError) when one is refused.
  bool CheckProperties(const ProductProperties& properties);
  StoreResult CheckComponentClient(const std::string& componentCode, const std::string& productCode,
                                   const std::string& keyPath, std::string* component, std::string* product);
  // The edits of a registration, on a loaded state (codes normalised).
  static void SetProduct(State* state, const std::string& product, const ProductProperties& properties);
  StoreResult AddComponentClient(State* state, const std::string& component, const std::string& product,
                                 const std::string& keyPath);
  // The entry that find picks by the normalised code from the state as it is
  // now, sharing that state; unknown when find picks none.
  template <class Entry, class Find>
  StoreResult SharedEntry(const std::string& code, StoreResult unknown, const Find& find,
                          std::shared_ptr<const Entry>* entry) const;

  std::string directory_;
  std::string statePath_;
  mutable std::string lastError_;
};

}  // namespace installer
