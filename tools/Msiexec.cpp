// Msiexec: installs and removes packages in the installed-products store, as
// far as the system needs it. Installing registers the product from the
// package's Property table (ProductCode, ProductName, ProductVersion and the
// install location), registers every component of the Component table that
// has a ComponentId with its key path, and keeps a copy of the package as the
// product's cached package. No files are copied and no actions run.
//
//   Msiexec /i <package> [PROPERTY=value]... [quiet switches]
//   Msiexec /x <package or product code> [quiet switches]
//
// Quiet switches (accepted, they change nothing here): /q, /qn, /qb, /qr, /qf,
// /quiet, /passive, /norestart, /promptrestart, /forcerestart.
// Exit codes (full value through the platform's process layer): 0 done, 1603
// the store cannot be written or the package has no product code, 1605 the
// product to remove is not installed, 1619 the package cannot be opened, 1639
// a wrong command line.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "MsiText.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/installer/InstalledStore.h"
#include "platform/installer/MsiApi.h"

namespace {

constexpr int kInvalidCommandLine = 1639;

struct Options {
  bool install = false;
  bool remove = false;
  std::string target;  // package, or product code for /x
  std::vector<std::pair<std::string, std::string>> properties;
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsQuietSwitch(const std::string& lower) {
  static const char* const kSwitches[] = {"/q", "/qn", "/qb", "/qr", "/qf", "/quiet", "/passive",
                                          "/norestart", "/promptrestart", "/forcerestart", "/qn+", "/qb-",
                                          "/qb+", "/qb!", "/qn!"};
  return std::find(std::begin(kSwitches), std::end(kSwitches), lower) != std::end(kSwitches);
}

bool Parse(const std::vector<std::string>& args, Options* options, std::string* problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string lower = Lower(args[i]);
    if (lower == "/i" || lower == "/x") {
      if (options->install || options->remove) return *problem = "only one of /i and /x", false;
      if (i + 1 >= args.size()) return *problem = args[i] + " needs a package", false;
      (lower == "/i" ? options->install : options->remove) = true;
      options->target = args[++i];
    } else if (IsQuietSwitch(lower)) {
      continue;
    } else if (args[i].find('=') != std::string::npos && args[i][0] != '/') {
      const std::size_t equals = args[i].find('=');
      options->properties.emplace_back(args[i].substr(0, equals), args[i].substr(equals + 1));
    } else {
      return *problem = "unknown argument " + args[i], false;
    }
  }
  if (!options->install && !options->remove) return *problem = "name /i or /x", false;
  return true;
}

// Reads every row of a query of the session's package as texts.
std::vector<std::vector<std::string>> Rows(MSIHANDLE session, const char* query, UINT columns) {
  std::vector<std::vector<std::string>> rows;
  MSIHANDLE database = MsiGetActiveDatabase(session);
  MSIHANDLE view = 0;
  if (MsiDatabaseOpenViewA(database, query, &view) == ERROR_SUCCESS && MsiViewExecute(view, 0) == ERROR_SUCCESS) {
    MSIHANDLE record = 0;
    while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
      std::vector<std::string> row;
      for (UINT i = 1; i <= columns; ++i) row.push_back(hosttext::Field(record, i));
      rows.push_back(row);
      MsiCloseHandle(record);
    }
  }
  MsiCloseHandle(view);
  MsiCloseHandle(database);
  return rows;
}

// The long name of a "short|long" name, and the target part of "target:source".
std::string LongName(const std::string& name) {
  const std::string target = name.substr(0, name.find(':'));
  const std::size_t bar = target.find('|');
  return bar == std::string::npos ? target : target.substr(bar + 1);
}

std::string WithSeparator(const std::string& path) {
  return path.empty() || path.back() == '/' || path.back() == '\\' ? path : path + "/";
}

// Resolves the folders of the Directory table: a folder whose property is set
// is that path; others are their parent's path and their own name; the root
// is the TARGETDIR property or the install location.
class Folders {
 public:
  Folders(MSIHANDLE session, std::string installLocation) : session_(session), root_(std::move(installLocation)) {
    for (const auto& row : Rows(session, "SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`", 3)) {
      parents_[row[0]] = row[1];
      names_[row[0]] = LongName(row[2]);
    }
  }

  std::string PathOf(const std::string& folder, int depth = 0) const {
    const std::string set = hosttext::Property(session_, folder);
    if (!set.empty()) return WithSeparator(platform::NativePath(set));
    auto parent = parents_.find(folder);
    if (parent == parents_.end() || parent->second.empty() || parent->second == folder || depth > 32) {
      return WithSeparator(root_);
    }
    const std::string name = names_.at(folder);
    const std::string base = PathOf(parent->second, depth + 1);
    return name.empty() || name == "." ? base : WithSeparator(base + name);
  }

 private:
  MSIHANDLE session_;
  std::string root_;
  std::map<std::string, std::string> parents_;
  std::map<std::string, std::string> names_;
};

// The install location: ARPINSTALLLOCATION, else INSTALLDIR, else TARGETDIR.
std::string InstallLocation(MSIHANDLE session) {
  for (const char* name : {"ARPINSTALLLOCATION", "INSTALLDIR", "TARGETDIR"}) {
    const std::string value = hosttext::Property(session, name);
    if (!value.empty()) return WithSeparator(platform::NativePath(value));
  }
  return std::string();
}

int Fail(int code, const std::string& text) {
  std::cerr << "Msiexec: " << text << "\n";
  return code;
}

int RegisterComponents(MSIHANDLE session, installer::InstalledStore& store, const std::string& product,
                       const std::string& location) {
  const Folders folders(session, location);
  const auto files = Rows(session, "SELECT `File`, `FileName` FROM `File`", 2);
  for (const auto& component :
       Rows(session, "SELECT `ComponentId`, `Directory_`, `KeyPath` FROM `Component`", 3)) {
    if (component[0].empty()) continue;  // a component without an id is not registered
    std::string keyPath = folders.PathOf(component[1]);
    for (const auto& file : files) {
      if (!component[2].empty() && file[0] == component[2]) keyPath += LongName(file[1]);
    }
    if (keyPath.empty()) keyPath = location;
    const installer::StoreResult result = store.RegisterComponentClient(component[0], product, keyPath);
    if (result != installer::StoreResult::Ok) {
      return Fail(ERROR_INSTALL_FAILURE, "cannot register component " + component[0] + ": " +
                                             installer::StoreResultText(result) + " " + store.LastError());
    }
  }
  return ERROR_SUCCESS;
}

int Install(const Options& options) {
  MSIHANDLE session = 0;
  if (MsiOpenPackageA(options.target.c_str(), &session) != ERROR_SUCCESS) {
    return Fail(ERROR_INSTALL_PACKAGE_OPEN_FAILED, "cannot open the package " + options.target);
  }
  for (const auto& property : options.properties) {
    MsiSetPropertyA(session, property.first.c_str(), property.second.c_str());
  }
  installer::InstalledStore store;
  const std::string product = hosttext::Property(session, "ProductCode");
  if (!installer::InstalledStore::IsValidCode(product)) {
    MsiCloseHandle(session);
    return Fail(ERROR_INSTALL_FAILURE, "the package has no valid ProductCode");
  }
  std::string cached;
  const installer::StoreResult cachedResult = store.CachePackage(product, options.target, &cached);
  if (cachedResult != installer::StoreResult::Ok) {
    MsiCloseHandle(session);
    return Fail(ERROR_INSTALL_FAILURE, std::string("cannot cache the package: ") +
                                           installer::StoreResultText(cachedResult) + " " + store.LastError());
  }
  const std::string location = InstallLocation(session);
  installer::ProductProperties properties;
  properties[installer::kProductName] = hosttext::Property(session, "ProductName");
  properties[installer::kVersionString] = hosttext::Property(session, "ProductVersion");
  properties[installer::kInstallLocation] = location;
  properties[installer::kLocalPackage] = cached;
  const installer::StoreResult registered = store.RegisterProduct(product, properties);
  int result = ERROR_SUCCESS;
  if (registered != installer::StoreResult::Ok) {
    result = Fail(ERROR_INSTALL_FAILURE, std::string("cannot register the product: ") +
                                             installer::StoreResultText(registered) + " " + store.LastError());
  } else {
    result = RegisterComponents(session, store, product, location);
  }
  MsiCloseHandle(session);
  if (result == ERROR_SUCCESS) std::cout << "Msiexec: installed " << product << "\n";
  return result;
}

int Remove(const Options& options) {
  std::string product = options.target;
  if (!installer::InstalledStore::IsValidCode(product)) {
    MSIHANDLE session = 0;
    if (MsiOpenPackageA(options.target.c_str(), &session) != ERROR_SUCCESS) {
      return Fail(ERROR_INSTALL_PACKAGE_OPEN_FAILED, "cannot open the package " + options.target);
    }
    product = hosttext::Property(session, "ProductCode");
    MsiCloseHandle(session);
  }
  installer::InstalledStore store;
  const installer::StoreResult removed = store.RemoveProduct(product);
  if (removed == installer::StoreResult::UnknownProduct || removed == installer::StoreResult::InvalidCode) {
    return Fail(ERROR_UNKNOWN_PRODUCT, "the product " + product + " is not installed");
  }
  if (removed != installer::StoreResult::Ok) {
    return Fail(ERROR_INSTALL_FAILURE, std::string("cannot remove the product: ") +
                                           installer::StoreResultText(removed) + " " + store.LastError());
  }
  std::cout << "Msiexec: removed " << product << "\n";
  return ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string problem;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), &options, &problem)) {
    std::cerr << "Msiexec: " << problem << "\n"
              << "usage: Msiexec /i <package> [PROPERTY=value]... [/qn]\n"
              << "       Msiexec /x <package or product code> [/qn]\n";
    platform::ExitProcessWithCode(kInvalidCommandLine);
  }
  MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
  platform::ExitProcessWithCode(options.install ? Install(options) : Remove(options));
}
