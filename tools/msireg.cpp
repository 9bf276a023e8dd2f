// msireg: registers and removes installed products and component clients in
// the installed-products store under the machine-state root, as an installer
// does. Installers of the sample medium and the tests use it.
//
//   msireg register <product-code> <name> <version> [--location <folder>]
//                   [--package <file> | --cache-package <file>]
//                   [--property <Name>=<value>]...
//   msireg remove <product-code>
//   msireg component <component-code> <product-code> <key-path>
//   msireg list
//
// --package records the given file as the product's cached package;
// --cache-package copies the file into the store's package cache and records the copy
// (it wins when both are given). "msireg --help" prints the usage to standard output.
// Each change that succeeds prints one line ("registered <code>", "removed <code>");
// "list" prints every product with its properties, then every component with its clients.
//
// Exit codes: 0 done; 1 wrong usage; 2 an invalid code, property name or key
// path; 3 the product is not installed; 4 the store cannot be read or written;
// 5 the package to cache cannot be read.
#include <iostream>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/installer/InstalledStore.h"

namespace {

using installer::InstalledStore;
using installer::StoreResult;

enum ExitCode {
  kDone = 0,
  kUsage = 1,
  kInvalid = 2,
  kNotInstalled = 3,
  kStoreFailed = 4,
  kNoPackage = 5,
  kOutputFailed = 6
};

const char* const kUsageText =
    "usage: msireg register <product-code> <name> <version> [--location <folder>]\n"
    "                       [--package <file> | --cache-package <file>]\n"
    "                       [--property <Name>=<value>]...\n"
    "       msireg remove <product-code>\n"
    "       msireg component <component-code> <product-code> <key-path>\n"
    "       msireg list\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "msireg: " << problem << "\n";
  std::cerr << kUsageText;
  return kUsage;
}

// For the commands whose output is the result (list, help): a list cut short
// by a full disk must not end as done.
int Written(const char* what) {
  std::cout.flush();
  if (std::cout) return kDone;
  std::cerr << "msireg: the " << what << " could not be written to standard output\n";
  return kOutputFailed;
}

int Report(const InstalledStore& store, StoreResult result) {
  if (result == StoreResult::Ok) return kDone;
  std::cerr << "msireg: " << installer::StoreFailureText(result, store.LastError()) << "\n";
  switch (result) {
    case StoreResult::InvalidCode:
    case StoreResult::InvalidValue: return kInvalid;
    case StoreResult::UnknownProduct:
    case StoreResult::UnknownComponent: return kNotInstalled;
    case StoreResult::PackageUnreadable: return kNoPackage;
    default: return kStoreFailed;
  }
}

// Copies the package into the store's cache and registers the product with the
// copy as its cached package, both under the store's lock (as an install does),
// so that another registration of the product at the same time cannot put its
// package under this one's version. A refused registration leaves the cache as
// it was.
int RegisterWithCachedPackage(InstalledStore& store, const std::string& code,
                              installer::ProductProperties properties, const std::string& package) {
  // What registration would refuse is refused before anything is copied.
  bool acceptable = InstalledStore::IsValidCode(code);
  for (const auto& property : properties) acceptable = acceptable && InstalledStore::IsValidPropertyName(property.first);
  if (!acceptable) return Report(store, store.RegisterProduct(code, properties));

  // A store that cannot be read is reported before the package is read.
  const StoreResult found = store.FindProduct(code, nullptr);
  if (found != StoreResult::Ok && found != StoreResult::UnknownProduct) return Report(store, found);
  std::string cached;
  const StoreResult result = store.RegisterInstall(code, package, properties, {}, &cached);
  if (result == StoreResult::Ok)
    std::cout << "registered " << InstalledStore::NormalizeCode(code) << " with its package cached as "
              << cached << "\n";
  return Report(store, result);
}

int Register(InstalledStore& store, const std::vector<std::string>& args) {
  if (args.size() < 3) return Usage("register needs a product code, a name and a version");
  installer::ProductProperties properties;
  // Given even when empty: an empty name is a package that cannot be read,
  // never a registration without one.
  bool cachePackage = false;
  std::string packageToCache;
  properties[installer::kProductName] = args[1];
  properties[installer::kVersionString] = args[2];
  for (std::size_t i = 3; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Usage("option " + args[i] + " needs a value");
    const std::string& value = args[i + 1];
    if (args[i] == "--location") {
      properties[installer::kInstallLocation] = value;
    } else if (args[i] == "--package") {
      properties[installer::kLocalPackage] = value;
    } else if (args[i] == "--cache-package") {
      cachePackage = true;
      packageToCache = value;
    } else if (args[i] == "--property") {
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos) return Usage("--property needs <Name>=<value>");
      properties[value.substr(0, equals)] = value.substr(equals + 1);
    } else {
      return Usage("unknown option " + args[i]);
    }
  }
  if (cachePackage) return RegisterWithCachedPackage(store, args[0], properties, packageToCache);
  const StoreResult result = store.RegisterProduct(args[0], properties);
  if (result == StoreResult::Ok)
    std::cout << "registered " << InstalledStore::NormalizeCode(args[0]) << "\n";
  return Report(store, result);
}

int Remove(InstalledStore& store, const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("remove needs exactly one product code");
  const StoreResult result = store.RemoveProduct(args[0]);
  if (result == StoreResult::Ok) std::cout << "removed " << InstalledStore::NormalizeCode(args[0]) << "\n";
  return Report(store, result);
}

int Component(InstalledStore& store, const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage("component needs a component code, a product code and a key path");
  const StoreResult result = store.RegisterComponentClient(args[0], args[1], args[2]);
  if (result == StoreResult::Ok)
    std::cout << "registered " << InstalledStore::NormalizeCode(args[1]) << " as a client of "
              << InstalledStore::NormalizeCode(args[0]) << "\n";
  return Report(store, result);
}

int List(const InstalledStore& store, const std::vector<std::string>& args) {
  if (!args.empty()) return Usage("list takes no arguments");
  std::vector<installer::InstalledProduct> products;
  std::vector<installer::InstalledComponent> components;
  StoreResult result = store.ListProducts(&products);
  if (result == StoreResult::Ok) result = store.ListComponents(&components);
  if (result != StoreResult::Ok) return Report(store, result);
  for (const installer::InstalledProduct& product : products) {
    std::cout << "product " << product.code << "\n";
    for (const auto& property : product.properties)
      std::cout << "  " << property.first << "=" << property.second << "\n";
  }
  for (const installer::InstalledComponent& component : components) {
    std::cout << "component " << component.code << "\n";
    for (const installer::ComponentClient& client : component.clients)
      std::cout << "  client " << client.productCode << " " << client.keyPath << "\n";
  }
  return Written("list");
}

}  // namespace

int main(int argc, char** argv) {
  platform::FailWritesPastTheFileSizeLimit();
  if (argc < 2) return Usage("");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h") {
    std::cout << kUsageText;
    return Written("usage");
  }
  InstalledStore store;
  if (command == "register") return Register(store, args);
  if (command == "remove") return Remove(store, args);
  if (command == "component") return Component(store, args);
  if (command == "list") return List(store, args);
  return Usage("unknown command " + command);
}
