#include "InstalledStore.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/HeldFile.h"
#include "platform/LineFields.h"
#include "platform/MachineState.h"

namespace installer {

const char* const kVersionString = "VersionString";
const char* const kProductName = "ProductName";
const char* const kInstallLocation = "InstallLocation";
const char* const kLocalPackage = "LocalPackage";

namespace {

const char* const kStateFileName = "installed.txt";
const char* const kLockFileName = "installed.lock";
const char* const kPackagesFolder = "packages";
// Beside a cached package while an install of its product runs: its earlier
// copy, and the state file as it stood before the install (both second names).
const char* const kEarlierSuffix = ".earlier";
const char* const kStateBeforeSuffix = ".earlier-state";
const char* const kHeader = "# Installed products and components (one record a line, fields separated by tabs)\n";

// The store's folder under a machine-state root.
// No root (no folder of the user's own to keep it in) gives no store folder.
std::string FolderUnder(const std::string& root) {
  return root.empty() ? std::string() : platform::JoinPath(root, "installer");
}

using platform::EscapeField;
using platform::SplitTabs;
using platform::UnescapeField;

// True when folder can never be made because something that is not a folder
// stands at its place or at a parent's: its nearest existing ancestor is not
// a folder.
bool FolderBlocked(const std::string& folder) {
  for (std::string path = folder; !path.empty() && path != "/"; path = platform::DirectoryOf(path)) {
    if (platform::PathExists(path)) return !platform::IsDirectory(path);
  }
  return false;
}

// A code as the store writes it: a braced GUID in upper case. An empty field
// is none (its normalized form is empty too).
bool IsStoredCode(const std::string& text) {
  return !text.empty() && InstalledStore::NormalizeCode(text) == text;
}

}  // namespace

std::string InstalledProduct::Property(const std::string& name) const {
  const auto it = properties.find(name);
  return it == properties.end() ? std::string() : it->second;
}

const char* StoreResultText(StoreResult result) {
  switch (result) {
    case StoreResult::Ok: return "success";
    case StoreResult::InvalidCode: return "not a braced GUID";
    case StoreResult::InvalidValue: return "invalid property name or empty key path";
    case StoreResult::UnknownProduct: return "unknown product";
    case StoreResult::UnknownComponent: return "unknown component";
    case StoreResult::StoreUnavailable: return "installed-products store unavailable";
    case StoreResult::StoreCorrupt: return "installed-products store damaged";
    case StoreResult::PackageUnreadable: return "package cannot be read";
    case StoreResult::Refused: return "refused";
  }
  return "unknown result";
}

struct InstalledStore::State {
  std::vector<InstalledProduct> products;
  std::vector<InstalledComponent> components;

  // Positions by code, kept in step with the lists: a store of many products is
  // looked up many times in one install check.
  std::unordered_map<std::string, std::size_t> productIndex;
  std::unordered_map<std::string, std::size_t> componentIndex;

  InstalledProduct* FindProduct(const std::string& code) {
    const auto it = productIndex.find(code);
    return it == productIndex.end() ? nullptr : &products[it->second];
  }
  const InstalledProduct* FindProduct(const std::string& code) const {
    return const_cast<State*>(this)->FindProduct(code);
  }
  InstalledComponent* FindComponent(const std::string& code) {
    const auto it = componentIndex.find(code);
    return it == componentIndex.end() ? nullptr : &components[it->second];
  }
  const InstalledComponent* FindComponent(const std::string& code) const {
    return const_cast<State*>(this)->FindComponent(code);
  }
  InstalledProduct* AddProduct(const std::string& code) {
    productIndex[code] = products.size();
    products.push_back(InstalledProduct{code, {}});
    return &products.back();
  }
  InstalledComponent* AddComponent(const std::string& code) {
    componentIndex[code] = components.size();
    components.push_back(InstalledComponent{code, {}});
    return &components.back();
  }
  // After entries were erased from the lists.
  void Reindex() {
    productIndex.clear();
    for (std::size_t i = 0; i < products.size(); ++i) productIndex[products[i].code] = i;
    componentIndex.clear();
    for (std::size_t i = 0; i < components.size(); ++i) componentIndex[components[i].code] = i;
  }

  std::string Serialize() const {
    std::string text = kHeader;
    for (const InstalledProduct& p : products) {
      text += "product\t" + p.code + "\n";
      for (const auto& property : p.properties)
        text += "property\t" + p.code + "\t" + property.first + "\t" + EscapeField(property.second) + "\n";
    }
    for (const InstalledComponent& c : components)
      for (const ComponentClient& client : c.clients)
        text += "client\t" + c.code + "\t" + client.productCode + "\t" + EscapeField(client.keyPath) + "\n";
    return text;
  }

  // Reads the text back; false (with the line number in *error) when any line
  // does not fit the format, so a damaged file is never half-read and rewritten.
  bool Parse(const std::string& text, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      // Every carriage return the store writes is escaped: a raw one is an
      // editor's line end. With lone CR line ends the whole file would read
      // as one comment line, and the next change would drop every record.
      const bool rawCarriageReturn = line.find('\r') != std::string::npos;
      if (!rawCarriageReturn && (line.empty() || line[0] == '#')) continue;
      if (rawCarriageReturn || !ParseLine(SplitTabs(line))) {
        *error = "line " + std::to_string(number) + " is not understood";
        return false;
      }
    }
    return true;
  }

 private:
  bool ParseLine(const std::vector<std::string>& f) {
    if (f[0] == "product" && f.size() == 2) {
      if (!IsStoredCode(f[1]) || FindProduct(f[1])) return false;
      AddProduct(f[1]);
      return true;
    }
    if (f[0] == "property" && f.size() == 4) {
      InstalledProduct* product = FindProduct(f[1]);
      std::string value;
      if (!product || !InstalledStore::IsValidPropertyName(f[2]) || !UnescapeField(f[3], &value)) return false;
      // A property stands once: with two, one value would be dropped unseen
      // at the next change.
      return product->properties.emplace(f[2], value).second;
    }
    if (f[0] == "client" && f.size() == 4) {
      std::string keyPath;
      if (!IsStoredCode(f[1]) || !FindProduct(f[2]) ||
          !UnescapeField(f[3], &keyPath) || keyPath.empty())
        return false;
      InstalledComponent* component = FindComponent(f[1]);
      if (!component) component = AddComponent(f[1]);
      for (const ComponentClient& c : component->clients)
        if (c.productCode == f[2]) return false;
      component->clients.push_back(ComponentClient{f[2], keyPath});
      return true;
    }
    return false;
  }
};

// The root is not made here: a query of a machine without one finds nothing
// installed, and the first change makes the folders it writes to.
InstalledStore::InstalledStore() : InstalledStore(FolderUnder(platform::MachineStateRootPath())) {}

InstalledStore::InstalledStore(const std::string& directory)
    : directory_(directory), statePath_(platform::JoinPath(directory, kStateFileName)) {}

const InstalledStore& InstalledStore::Current() {
  thread_local std::string root;
  thread_local std::unique_ptr<InstalledStore> store;
  std::string now = platform::MachineStateRootPath();
  if (!store || now != root) {
    root = std::move(now);
    store.reset(new InstalledStore(FolderUnder(root)));
  }
  return *store;
}

bool InstalledStore::IsValidCode(const std::string& text) { return platform::IsBracedGuid(text); }

std::string InstalledStore::NormalizeCode(const std::string& text) { return platform::NormalizedGuid(text); }

bool InstalledStore::IsValidPropertyName(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}

std::string InstalledStore::CachedPackagePath(const std::string& productCode) const {
  const std::string code = NormalizeCode(productCode);
  if (code.empty() || directory_.empty()) return std::string();
  const std::string folder = platform::JoinPath(directory_, kPackagesFolder);
  platform::CreateDirectories(folder);
  return platform::JoinPath(folder, code + ".msi");
}

StoreResult InstalledStore::CachePackage(const std::string& productCode, const std::string& packagePath,
                                         std::string* cachedPath) {
  if (!IsValidCode(productCode)) {
    lastError_ = "invalid product code \"" + productCode + "\"";
    return StoreResult::InvalidCode;
  }
  const std::string target = CachedPackagePath(productCode);
  if (target.empty()) {
    lastError_ = "the machine-state root cannot be made";
    return StoreResult::StoreUnavailable;
  }
  if (!platform::IsRegularFile(packagePath)) {
    lastError_ = "cannot read the package " + packagePath;
    return StoreResult::PackageUnreadable;
  }
  // Copied through a small buffer: a package of a gigabyte or more must not
  // have to fit in memory whole (where it did not, the install ended in an
  // abort after its actions had run).
  platform::AtomicFileWriter::Options options;
  options.keepOwnerAccess = true;
  std::string error;
  switch (platform::CopyFileWhole(packagePath, target, UINT64_MAX, nullptr, &error, options)) {
    case platform::FileCopyResult::Copied:
      break;
    case platform::FileCopyResult::WriteFailed:
      lastError_ = error;
      return StoreResult::StoreUnavailable;
    default:
      lastError_ = "cannot read the package " + packagePath;
      return StoreResult::PackageUnreadable;
  }
  if (cachedPath) *cachedPath = target;
  return StoreResult::Ok;
}

StoreResult InstalledStore::Load(State* state, platform::HeldFile* held) const {
  if (directory_.empty()) {
    lastError_ = "the machine-state root cannot be made";
    return StoreResult::StoreUnavailable;
  }
  const std::string& path = statePath_;
  if (platform::IsAbsent(path)) {
    // Nothing installed yet; the folders come with the first change. A folder
    // that cannot be made is a store nobody can use, not an empty machine.
    // A state file that cannot be examined is read (and fails) below: taken
    // for none, the next change would write a store without its products.
    if (!FolderBlocked(directory_)) return StoreResult::Ok;
    lastError_ = "the machine-state root cannot be made: \"" + directory_ + "\" is under a file";
    return StoreResult::StoreUnavailable;
  }
  std::string text;
  if (!(held ? held->Read(path, &text) : platform::ReadWholeFile(path, &text))) {
    lastError_ = "cannot read " + path;
    return StoreResult::StoreUnavailable;
  }
  std::string error;
  if (!state->Parse(text, &error)) {
    lastError_ = path + ": " + error;
    return StoreResult::StoreCorrupt;
  }
  return StoreResult::Ok;
}

StoreResult InstalledStore::Snapshot(std::shared_ptr<const State>* snapshot) const {
  // One state file is kept per process (the last one asked for). Its writers
  // replace it by rename, so a file that was changed by any process, this one
  // included, is a different file at the same path and is read again.
  struct Cache {
    std::mutex mutex;
    std::string path;
    platform::HeldFile file;
    std::shared_ptr<const State> state;
  };
  static Cache* const cache = new Cache();  // never destroyed: queries may run while statics are torn down
  const std::string& path = statePath_;
  std::lock_guard<std::mutex> lock(cache->mutex);
  if (!directory_.empty() && cache->state && cache->path == path && cache->file.IsCurrent(path)) {
    *snapshot = cache->state;
    return StoreResult::Ok;
  }
  cache->state.reset();
  cache->path.clear();
  auto state = std::make_shared<State>();
  const StoreResult result = Load(state.get(), &cache->file);
  if (result != StoreResult::Ok) return result;
  if (cache->file.IsCurrent(path)) {  // a missing file (nothing installed yet) is not kept
    cache->path = path;
    cache->state = state;
  }
  *snapshot = std::move(state);
  return StoreResult::Ok;
}

StoreResult InstalledStore::Lock(std::unique_ptr<platform::FileLock>* lock) {
  if (directory_.empty() || !platform::CreateDirectories(directory_)) {
    lastError_ = "cannot create the store folder \"" + directory_ + "\"";
    return StoreResult::StoreUnavailable;
  }
  auto taken = std::make_unique<platform::FileLock>(platform::JoinPath(directory_, kLockFileName),
                                                    platform::FileLock::Mode::Exclusive);
  if (!taken->IsLocked()) {
    lastError_ = taken->Error();
    return StoreResult::StoreUnavailable;
  }
  *lock = std::move(taken);
  // One read of the package folder finds both second names: each earlier
  // package is settled while the state's second name still tells whether its
  // registration stood, then a state's second name left on its own goes.
  const std::string packages = platform::JoinPath(directory_, kPackagesFolder);
  const std::string earlierSuffix = kEarlierSuffix;
  const std::string stateBeforeSuffix = kStateBeforeSuffix;
  const auto endsWith = [](const std::string& name, const std::string& suffix) {
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  const std::vector<platform::DirectoryEntry> leftovers =
      platform::ListDirectory(packages, "*.msi" + earlierSuffix + "*");
  for (const platform::DirectoryEntry& entry : leftovers) {
    if (endsWith(entry.name, earlierSuffix))
      SettleInterruptedInstall(
          platform::JoinPath(packages, entry.name.substr(0, entry.name.size() - earlierSuffix.size())));
  }
  for (const platform::DirectoryEntry& entry : leftovers) {
    if (endsWith(entry.name, stateBeforeSuffix)) platform::DeleteFile(platform::JoinPath(packages, entry.name));
  }
  return StoreResult::Ok;
}

void InstalledStore::SettleInterruptedInstall(const std::string& cached) const {
  // The install's registration stood when the state file was replaced after
  // it began; otherwise the store still names the earlier package, which the
  // new copy may have replaced already. Without the state's earlier name (an
  // install on a machine with no state file yet) nothing was registered by it.
  const std::string earlier = cached + kEarlierSuffix;
  const std::string stateBefore = cached + kStateBeforeSuffix;
  bool stood = !platform::SameFile(stateBefore, statePath_);
  // Earlier builds kept the earlier package's second name alone, without the
  // state's. Their install replaced the cached package and then the state
  // file, so a state file older than the cached package was never replaced by
  // the install: its registration did not stand.
  std::int64_t stateTime = 0;
  std::int64_t packageTime = 0;
  if (!platform::PathExists(stateBefore) && platform::LastWriteTime(statePath_, &stateTime) &&
      platform::LastWriteTime(cached, &packageTime))
    stood = stateTime >= packageTime;
  if (!stood && !platform::SameFile(earlier, cached))
    platform::RenameFile(earlier, cached);
  else
    platform::DeleteFile(earlier);
  platform::DeleteFile(stateBefore);
}

StoreResult InstalledStore::SettleInterruptedInstalls() {
  std::unique_ptr<platform::FileLock> lock;
  return Lock(&lock);
}

StoreResult InstalledStore::Change(const std::function<StoreResult(State*)>& edit) {
  std::unique_ptr<platform::FileLock> lock;
  const StoreResult locked = Lock(&lock);
  if (locked != StoreResult::Ok) return locked;
  return ChangeLocked(edit);
}

StoreResult InstalledStore::ChangeLocked(const std::function<StoreResult(State*)>& edit) {
  State state;
  StoreResult result = Load(&state);
  if (result != StoreResult::Ok) return result;
  result = edit(&state);
  if (result != StoreResult::Ok) return result;
  if (!platform::WriteFileAtomically(StateFilePath(), state.Serialize(), &lastError_))
    return StoreResult::StoreUnavailable;
  return StoreResult::Ok;
}

bool InstalledStore::CheckProperties(const ProductProperties& properties) {
  for (const auto& property : properties) {
    if (!IsValidPropertyName(property.first)) {
      lastError_ = "invalid property name \"" + property.first + "\"";
      return false;
    }
  }
  return true;
}

void InstalledStore::SetProduct(State* state, const std::string& product, const ProductProperties& properties) {
  InstalledProduct* entry = state->FindProduct(product);
  if (!entry) entry = state->AddProduct(product);
  for (const auto& property : properties) {
    if (property.second.empty())
      entry->properties.erase(property.first);
    else
      entry->properties[property.first] = property.second;
  }
}

StoreResult InstalledStore::RegisterProduct(const std::string& productCode,
                                            const ProductProperties& properties) {
  const std::string code = NormalizeCode(productCode);
  if (code.empty()) {
    lastError_ = "invalid product code \"" + productCode + "\"";
    return StoreResult::InvalidCode;
  }
  if (!CheckProperties(properties)) return StoreResult::InvalidValue;
  return Change([&](State* state) {
    SetProduct(state, code, properties);
    return StoreResult::Ok;
  });
}

StoreResult InstalledStore::RegisterInstall(const std::string& productCode, const std::string& packagePath,
                                            ProductProperties properties,
                                            const std::vector<ComponentKeyPath>& components,
                                            std::string* cachedPath,
                                            const std::function<bool(const InstalledProduct*)>& accept) {
  const std::string code = NormalizeCode(productCode);
  if (code.empty()) {
    lastError_ = "invalid product code \"" + productCode + "\"";
    return StoreResult::InvalidCode;
  }
  if (!CheckProperties(properties)) return StoreResult::InvalidValue;
  std::vector<ComponentKeyPath> clients;
  for (const ComponentKeyPath& component : components) {
    std::string componentCode;
    std::string product;
    const StoreResult checked =
        CheckComponentClient(component.componentCode, code, component.keyPath, &componentCode, &product);
    if (checked != StoreResult::Ok) return checked;
    clients.push_back(ComponentKeyPath{componentCode, component.keyPath});
  }
  // The cached package changes under the store's lock with the state, so two
  // installs (or an install and a removal) of one product at once never leave
  // the store naming one version and the cache holding another, or no package.
  std::unique_ptr<platform::FileLock> lock;
  const StoreResult locked = Lock(&lock);
  if (locked != StoreResult::Ok) return locked;
  // The earlier cached package keeps a second name until the new registration
  // stands: a link needs no room on a full disk, and the copy comes back by a
  // rename if anything fails.
  const std::string cached = CachedPackagePath(code);
  const std::string earlier = cached.empty() ? std::string() : cached + kEarlierSuffix;
  // The state's second name tells a later run, should this one be cut short,
  // whether the registration stood (SettleInterruptedInstall).
  const std::string stateBefore = cached.empty() ? std::string() : cached + kStateBeforeSuffix;
  bool hadEarlier = false;
  bool keptEarlier = false;
  std::string newCopy;
  const StoreResult result = ChangeLocked([&](State* state) {
    if (accept && !accept(state->FindProduct(code))) {
      lastError_ = "the install of " + code + " was refused";
      return StoreResult::Refused;
    }
    hadEarlier = platform::IsRegularFile(cached);
    if (hadEarlier) platform::LinkFile(statePath_, stateBefore);
    keptEarlier = hadEarlier && platform::LinkFile(cached, earlier);
    const StoreResult copied = CachePackage(code, packagePath, &newCopy);
    if (copied != StoreResult::Ok) return copied;
    properties[kLocalPackage] = newCopy;
    SetProduct(state, code, properties);
    for (const ComponentKeyPath& client : clients) {
      const StoreResult added = AddComponentClient(state, client.componentCode, code, client.keyPath);
      if (added != StoreResult::Ok) return added;
    }
    return StoreResult::Ok;
  });
  if (result == StoreResult::Ok) {
    platform::DeleteFile(earlier);
    platform::DeleteFile(stateBefore);
    if (cachedPath) *cachedPath = newCopy;
    return result;
  }
  // A package that could not be copied left the cached one in place, the same
  // file as its second name: a rename onto it would do nothing.
  if (keptEarlier && platform::SameFile(earlier, cached))
    platform::DeleteFile(earlier);
  else if (keptEarlier)
    platform::RenameFile(earlier, cached);
  else if (!hadEarlier && !newCopy.empty())
    platform::DeleteFile(newCopy);  // never the installed product's only package
  platform::DeleteFile(stateBefore);
  return result;
}

StoreResult InstalledStore::RemoveProduct(const std::string& productCode) {
  const std::string code = NormalizeCode(productCode);
  if (code.empty()) {
    lastError_ = "invalid product code \"" + productCode + "\"";
    return StoreResult::InvalidCode;
  }
  std::string localPackage;
  // The cached package goes under the same lock, before another install of
  // the product can cache and register its own.
  std::unique_ptr<platform::FileLock> lock;
  const StoreResult locked = Lock(&lock);
  if (locked != StoreResult::Ok) return locked;
  const StoreResult result = ChangeLocked([&](State* state) {
    InstalledProduct* product = state->FindProduct(code);
    if (!product) {
      lastError_ = "product " + code + " is not installed";
      return StoreResult::UnknownProduct;
    }
    localPackage = product->Property(kLocalPackage);
    state->products.erase(state->products.begin() + (product - state->products.data()));
    for (InstalledComponent& component : state->components) {
      auto& clients = component.clients;
      clients.erase(std::remove_if(clients.begin(), clients.end(),
                                   [&](const ComponentClient& c) { return c.productCode == code; }),
                    clients.end());
    }
    auto& components = state->components;
    components.erase(std::remove_if(components.begin(), components.end(),
                                    [](const InstalledComponent& c) { return c.clients.empty(); }),
                     components.end());
    state->Reindex();
    return StoreResult::Ok;
  });
  // Only the store's own cached copy goes; a package that lies elsewhere is not ours.
  if (result == StoreResult::Ok && !localPackage.empty() && localPackage == CachedPackagePath(code))
    platform::DeleteFile(localPackage);
  return result;
}

StoreResult InstalledStore::CheckComponentClient(const std::string& componentCode, const std::string& productCode,
                                                 const std::string& keyPath, std::string* component,
                                                 std::string* product) {
  *component = NormalizeCode(componentCode);
  *product = NormalizeCode(productCode);
  if (component->empty() || product->empty()) {
    lastError_ = "invalid " + std::string(component->empty() ? "component code \"" + componentCode
                                                             : "product code \"" + productCode) + "\"";
    return StoreResult::InvalidCode;
  }
  if (keyPath.empty()) {
    lastError_ = "empty key path for component " + *component;
    return StoreResult::InvalidValue;
  }
  return StoreResult::Ok;
}

StoreResult InstalledStore::AddComponentClient(State* state, const std::string& component, const std::string& product,
                                               const std::string& keyPath) {
  if (!state->FindProduct(product)) {
    lastError_ = "product " + product + " is not installed";
    return StoreResult::UnknownProduct;
  }
  InstalledComponent* entry = state->FindComponent(component);
  if (!entry) entry = state->AddComponent(component);
  for (ComponentClient& client : entry->clients) {
    if (client.productCode == product) {
      client.keyPath = keyPath;
      return StoreResult::Ok;
    }
  }
  entry->clients.push_back(ComponentClient{product, keyPath});
  return StoreResult::Ok;
}

StoreResult InstalledStore::RegisterComponentClient(const std::string& componentCode,
                                                    const std::string& productCode,
                                                    const std::string& keyPath) {
  std::string component;
  std::string product;
  const StoreResult checked = CheckComponentClient(componentCode, productCode, keyPath, &component, &product);
  if (checked != StoreResult::Ok) return checked;
  return Change([&](State* state) { return AddComponentClient(state, component, product, keyPath); });
}

StoreResult InstalledStore::FindProduct(const std::string& productCode, InstalledProduct* product) const {
  std::shared_ptr<const InstalledProduct> found;
  const StoreResult result = ProductEntry(productCode, &found);
  if (result == StoreResult::Ok && product) *product = *found;
  return result;
}

StoreResult InstalledStore::FindComponent(const std::string& componentCode,
                                          InstalledComponent* component) const {
  std::shared_ptr<const InstalledComponent> found;
  const StoreResult result = ComponentEntry(componentCode, &found);
  if (result == StoreResult::Ok && component) *component = *found;
  return result;
}

template <class Entry, class Find>
StoreResult InstalledStore::SharedEntry(const std::string& givenCode, StoreResult unknown, const Find& find,
                                        std::shared_ptr<const Entry>* entry) const {
  const std::string code = NormalizeCode(givenCode);
  if (code.empty()) return StoreResult::InvalidCode;
  std::shared_ptr<const State> state;
  const StoreResult result = Snapshot(&state);
  if (result != StoreResult::Ok) return result;
  const Entry* found = find(*state, code);
  if (!found) return unknown;
  *entry = std::shared_ptr<const Entry>(state, found);  // keeps the snapshot alive
  return StoreResult::Ok;
}

StoreResult InstalledStore::ProductEntry(const std::string& productCode,
                                         std::shared_ptr<const InstalledProduct>* product) const {
  return SharedEntry(
      productCode, StoreResult::UnknownProduct,
      [](const State& state, const std::string& code) { return state.FindProduct(code); }, product);
}

StoreResult InstalledStore::ComponentEntry(const std::string& componentCode,
                                           std::shared_ptr<const InstalledComponent>* component) const {
  return SharedEntry(
      componentCode, StoreResult::UnknownComponent,
      [](const State& state, const std::string& code) { return state.FindComponent(code); }, component);
}

StoreResult InstalledStore::ListProducts(std::vector<InstalledProduct>* products) const {
  std::shared_ptr<const State> state;
  const StoreResult result = Snapshot(&state);
  if (result == StoreResult::Ok) *products = state->products;
  return result;
}

StoreResult InstalledStore::ListComponents(std::vector<InstalledComponent>* components) const {
  std::shared_ptr<const State> state;
  const StoreResult result = Snapshot(&state);
  if (result == StoreResult::Ok) *components = state->components;
  return result;
}

}  // namespace installer
