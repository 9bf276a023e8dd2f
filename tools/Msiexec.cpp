// Msiexec: installs and removes packages in the installed-products store, as
// far as the system needs it. Both run the package's InstallExecuteSequence
// first: its custom actions of type 1 (a library in the Binary table) run in
// Sequence order when their conditions hold; standard actions and other
// custom-action types are skipped. Rollback actions (in-script with the
// rollback option) run only when the run fails, in reverse order with the
// rollback run mode; commit actions run after all the others succeeded, with
// the commit run mode. An action that ends with 1602 or 1603 ends the run
// with that code (after the rollback actions reached so far) and nothing is
// registered or removed; what the actions before it changed stays changed
// unless a rollback action undoes it, and the report names them. A change
// that the store cannot take after the sequence ran (the registration, the
// removal) ends the run in the same way.
// Installing then registers the product from the session's properties
// (ProductCode, ProductName, ProductVersion and the install location),
// registers every component of the Component table that has a ComponentId
// with its key path (its folder resolved from the Directory table and the
// long name of its key file), and keeps a copy of the package as the
// product's cached package. The package is read once, into a private copy
// that runs and is cached, so a medium that changes or goes during the run
// (another disc, a share that drops) never leaves the product with a cached
// package other than the one that ran. No files are copied.
// Removing opens the product's cached package with REMOVE=ALL and Installed
// set, runs the sequence the same way, then removes the product; a REMOVE
// other than ALL on its command line is refused.
//
//   Msiexec /i <package> [PROPERTY=value]... [UI switch] [/l[flags] <log file>]
//   Msiexec /x <package or product code> [PROPERTY=value]... [UI switch] [/l[flags] <log file>]
//
// UI switches: /qn, /q, /quiet (no user interface); /qb (basic); /passive
// (basic, progress only: no message boxes); /qr (reduced); /qf (full, the
// default); with "+", "-" or "!" after them as well. "/l[flags] <file>"
// writes the install log to the file (appended to it with "+" among the
// flags, else the file starts empty); processes that the actions start write
// their lines there too. Messages of the actions are answered by the user
// interface level: none and progress only answer 0, the others take the
// answers scripted in QUENMARK_MSI_ANSWERS or the box's default. Restart
// switches are accepted.
// Standard output stays empty. Report lines ("Msiexec: installed <code>")
// go to the install log (when one is named) and, unless the run is quiet, to
// standard error; failures always go to standard error as well.
// Exit codes (full value through the platform's process layer): 0 done, 1602
// or 1603 from an action, 1603 a condition or a table of the package (the
// sequence, custom actions, components) that cannot be read, the store
// cannot be read or written, the package cannot be copied to the temporary
// folder, the package has no product code or no ProductVersion (neither its
// own nor one on the command line, or an empty one on the command line), or a
// component has no valid ComponentId (checked before any action runs), 1605 the product to
// remove is not installed, 1612 its cached package is missing, cannot be
// read or is another product's, 1618 another
// Msiexec run of the machine has not ended (one runs at a time), 1619 the
// package cannot be opened, 1638 the product is installed at a newer version
// than the package's (nothing runs), 1639 a wrong command line.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MsiText.h"
#include "platform/Console.h"
#include "platform/Environment.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/installer/InstallLogFile.h"
#include "platform/installer/InstalledStore.h"
#include "platform/installer/MsiApi.h"
#include "platform/installer/PrivateTempFile.h"
#include "platform/installer/ProductVersion.h"

namespace {

constexpr int kInvalidCommandLine = 1639;
constexpr int kInstallAlreadyRunning = 1618;
constexpr int kAnotherVersionInstalled = 1638;
constexpr int kSourceAbsent = 1612;

// True when version is older than installed (both known).
bool IsOlder(const std::string& version, const std::string& installed) {
  if (version.empty() || installed.empty()) return false;
  return installer::ProductVersion::Parse(version).Packed() < installer::ProductVersion::Parse(installed).Packed();
}

std::string NewerVersionInstalledText(const std::string& product, const std::string& installed,
                                      const std::string& package) {
  return "another version of this product is already installed: " + product + " " + installed +
         ", newer than this package's " + package;
}

struct Options {
  bool install = false;
  bool remove = false;
  std::string target;  // package, or product code for /x
  std::vector<std::pair<std::string, std::string>> properties;
  INSTALLUILEVEL uiLevel = INSTALLUILEVEL_FULL;
  std::string logFile;
  bool appendLog = false;  // "+" among the log-mode letters
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The UI level a switch names; NOCHANGE when it is none of the UI switches.
INSTALLUILEVEL UiLevelOf(const std::string& lower) {
  std::string base = lower;
  while (base.size() > 2 && (base.back() == '+' || base.back() == '-' || base.back() == '!')) base.pop_back();
  if (base == "/q" || base == "/qn" || base == "/quiet") return INSTALLUILEVEL_NONE;
  if (base == "/qb") return INSTALLUILEVEL_BASIC;
  // A progress bar only: the actions' message boxes are not shown.
  if (base == "/passive") return static_cast<INSTALLUILEVEL>(INSTALLUILEVEL_BASIC | INSTALLUILEVEL_PROGRESSONLY);
  if (base == "/qr") return INSTALLUILEVEL_REDUCED;
  if (base == "/qf") return INSTALLUILEVEL_FULL;
  return INSTALLUILEVEL_NOCHANGE;
}

bool IsRestartSwitch(const std::string& lower) {
  return lower == "/norestart" || lower == "/promptrestart" || lower == "/forcerestart";
}

// "/l" with its log-mode letters ("/l*v", "/lv", "/log").
bool IsLogSwitch(const std::string& lower) {
  if (lower == "/log") return true;
  if (lower.rfind("/l", 0) != 0) return false;
  return lower.find_first_not_of("iwearucmopvx+!*", 2) == std::string::npos;
}

bool Parse(const std::vector<std::string>& args, Options* options, std::string* problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string lower = Lower(args[i]);
    const INSTALLUILEVEL level = UiLevelOf(lower);
    if (lower == "/i" || lower == "/package" || lower == "/x" || lower == "/uninstall") {
      if (options->install || options->remove) return *problem = "only one of /i and /x", false;
      if (i + 1 >= args.size()) return *problem = args[i] + " needs a package", false;
      (lower == "/i" || lower == "/package" ? options->install : options->remove) = true;
      options->target = args[++i];
    } else if (level != INSTALLUILEVEL_NOCHANGE) {
      options->uiLevel = level;
    } else if (IsRestartSwitch(lower)) {
      continue;
    } else if (IsLogSwitch(lower)) {
      // An empty name is no log file: the run would go on without the log asked for.
      if (i + 1 >= args.size() || args[i + 1].empty()) return *problem = args[i] + " needs a log file", false;
      options->appendLog = lower.find('+') != std::string::npos;
      options->logFile = args[++i];
    } else if (args[i].find('=') != std::string::npos && args[i][0] != '/' && args[i][0] != '=') {
      const std::size_t equals = args[i].find('=');
      options->properties.emplace_back(args[i].substr(0, equals), args[i].substr(equals + 1));
    } else {
      return *problem = "unknown argument " + args[i], false;
    }
  }
  if (!options->install && !options->remove) return *problem = "name /i or /x", false;
  // Only whole products are removed here: a REMOVE that names features would
  // make the package skip what it does on a whole removal (its uninstall
  // check), and the product would still be removed whole.
  for (const auto& property : options->properties) {
    if (options->remove && property.first == "REMOVE" && property.second != "ALL")
      return *problem = "/x removes whole products only, not REMOVE=" + property.second, false;
  }
  return true;
}

using TableRows = std::vector<std::vector<std::string>>;

// Reads the rows of a query of the session's package as texts; parameters
// fill the query's "?" markers. *read (when given) tells whether the query
// could be run at all.
TableRows Rows(MSIHANDLE session, const char* query, UINT columns, const std::vector<std::string>& parameters = {},
               bool* read = nullptr) {
  TableRows rows;
  if (read) *read = false;
  MSIHANDLE database = MsiGetActiveDatabase(session);
  MSIHANDLE view = 0;
  MSIHANDLE values = 0;
  if (!parameters.empty()) {
    values = MsiCreateRecord(static_cast<UINT>(parameters.size()));
    for (UINT i = 0; i < parameters.size(); ++i) MsiRecordSetStringA(values, i + 1, parameters[i].c_str());
  }
  if (MsiDatabaseOpenViewA(database, query, &view) == ERROR_SUCCESS &&
      MsiViewExecute(view, values) == ERROR_SUCCESS) {
    if (read) *read = true;
    MSIHANDLE record = 0;
    while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
      std::vector<std::string> row;
      for (UINT i = 1; i <= columns; ++i) row.push_back(hosttext::Field(record, i));
      rows.push_back(row);
      MsiCloseHandle(record);
    }
  }
  MsiCloseHandle(values);
  MsiCloseHandle(view);
  MsiCloseHandle(database);
  return rows;
}

bool HasTable(MSIHANDLE session, const std::string& table) {
  return !Rows(session, "SELECT `Name` FROM `_Tables` WHERE `Name` = ?", 1, {table}).empty();
}

// The long name of a "short|long" file name.
std::string LongName(const std::string& name) {
  const std::size_t bar = name.find('|');
  return bar == std::string::npos ? name : name.substr(bar + 1);
}

class Run {
 public:
  explicit Run(const Options& options) : options_(options) {}
  ~Run() { MsiCloseHandle(session_); }

  int Install();
  int Remove();

 private:
  // A line of the run's report: the install log, and stderr unless quiet.
  void Report(const std::string& line) {
    Log(line);
    if (options_.uiLevel != INSTALLUILEVEL_NONE) std::cerr << line << "\n";
  }
  int Fail(int code, const std::string& text) {
    Log("Msiexec: " + text);
    std::cerr << "Msiexec: " << text << "\n";
    return code;
  }
  void Log(const std::string& line) {
    // Before the package is open (it cannot be read or copied) there is no
    // session to log through: the line goes to the install log as it is, so
    // that a log named with /l holds the reason for the exit code.
    if (!session_) {
      installer::InstallLogFile::Instance().Append(line);
      return;
    }
    // A field inside a group is written as it is, never formatted.
    MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringA(record, 0, "{[1]}");
    MsiRecordSetStringA(record, 1, line.c_str());
    MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
  }

  // The version the product is registered with: the command line's
  // ProductVersion when it names one, else the package's.
  std::string VersionToRegister() const {
    std::string version = hosttext::Property(session_, "ProductVersion");
    for (const auto& property : options_.properties) {
      if (property.first == "ProductVersion") version = property.second;
    }
    return version;
  }
  void ApplyCommandLineProperties() {
    for (const auto& property : options_.properties) {
      MsiSetPropertyA(session_, property.first.c_str(), property.second.c_str());
    }
  }
  // The rows of a query on one of the package's tables: a table that the
  // package lacks has none, one that it has but that cannot be read (columns
  // that are not the standard ones, a damaged table) fails the run, since its
  // actions or components would be left out without a word.
  int ReadTable(const std::string& table, const char* query, UINT columns, TableRows* rows) {
    bool read = false;
    *rows = Rows(session_, query, columns, {}, &read);
    if (read || !HasTable(session_, table)) return ERROR_SUCCESS;
    return Fail(ERROR_INSTALL_FAILURE, "the " + table + " table of the package cannot be read");
  }
  int RunExecuteSequence();
  // Ends the run after a failed action: runs the rollback actions reached so
  // far, newest first, and reports what was not undone.
  int FailAction(const std::string& action, UINT result);
  // Ends the run with code in the same way after another failure of the
  // sequence (a condition that cannot be read) or a change that the store
  // cannot take after the whole sequence ran (the registration, the removal).
  int FailSequence(int code, const std::string& reason);
  UINT RunInMode(const std::string& action, MSIRUNMODE mode);
  // Reads the Component table; fails when a component has an id that cannot
  // be registered.
  int ReadComponentRows(TableRows* rows);
  // The components of those rows to register, with their key paths as the
  // folders stand now (actions may have moved them).
  std::vector<installer::ComponentKeyPath> KeyPathsOf(const TableRows& rows);

  // Opens the install's package from a private copy read once from the
  // package named on the command line.
  int OpenPackageCopy();
  // Takes the store's lock once, settling what installs cut short left, before
  // any action runs; a store that cannot be changed ends the run (1603).
  int SettleStore(installer::InstalledStore& store);

  const Options& options_;
  MSIHANDLE session_ = 0;
  std::vector<std::string> done_;      // the sequence's actions that ran, in order
  std::vector<std::string> rollback_;  // the rollback actions it reached, in order
  installer::PrivateTempFile packageCopy_;
};

// In-script options of a custom action's type: a rollback action runs only
// when the run fails, a commit action only after it succeeded.
constexpr int kInScript = 0x400;
constexpr int kRollbackOption = 0x100;
constexpr int kCommitOption = 0x200;

enum class ActionKind { Now, Rollback, Commit };

ActionKind KindOf(int type) {
  if ((type & kInScript) == 0) return ActionKind::Now;
  if (type & kRollbackOption) return ActionKind::Rollback;
  if (type & kCommitOption) return ActionKind::Commit;
  return ActionKind::Now;
}

// The custom actions of type 1 (a library in the Binary table), the only ones
// run here, with when they run, from the rows of the CustomAction table.
std::map<std::string, ActionKind> LibraryActions(const TableRows& customActions) {
  std::map<std::string, ActionKind> actions;
  for (const auto& row : customActions) {
    const int type = std::atoi(row[1].c_str());
    if ((type & 0x07) == 1 && (type & 0x30) == 0) actions[row[0]] = KindOf(type);
  }
  return actions;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

UINT Run::RunInMode(const std::string& action, MSIRUNMODE mode) {
  QmMsiSetRunMode(session_, mode, 1);
  const UINT result = MsiDoActionA(session_, action.c_str());
  QmMsiSetRunMode(session_, mode, 0);
  return result;
}

int Run::FailAction(const std::string& action, UINT result) {
  const int code = result == ERROR_INSTALL_USEREXIT ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
  return FailSequence(code, "action " + action + " ended with " + std::to_string(result));
}

int Run::FailSequence(int code, const std::string& reason) {
  for (auto undo = rollback_.rbegin(); undo != rollback_.rend(); ++undo) {
    Log("Rollback: " + *undo);
    RunInMode(*undo, MSIRUNMODE_ROLLBACK);
  }
  std::string text = reason + "; the product was not " + (options_.install ? "installed" : "removed");
  if (!done_.empty()) text += "; not undone: the changes of " + JoinNames(done_) + ", which ran before it";
  if (!rollback_.empty()) text += "; rollback actions run: " + JoinNames(rollback_);
  return Fail(code, text);
}

int Run::RunExecuteSequence() {
  TableRows rows;
  TableRows customActions;
  const int read =
      ReadTable("InstallExecuteSequence", "SELECT `Action`, `Condition`, `Sequence` FROM `InstallExecuteSequence`", 3,
                &rows);
  if (read != ERROR_SUCCESS) return read;
  if (!rows.empty()) {
    const int readActions = ReadTable("CustomAction", "SELECT `Action`, `Type` FROM `CustomAction`", 2, &customActions);
    if (readActions != ERROR_SUCCESS) return readActions;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::atol(a[2].c_str()) < std::atol(b[2].c_str());
  });
  const std::map<std::string, ActionKind> libraryActions = LibraryActions(customActions);
  done_.clear();
  rollback_.clear();
  std::vector<std::string> commit;  // the commit actions reached, in order
  for (const auto& row : rows) {
    const std::string& action = row[0];
    if (std::atol(row[2].c_str()) <= 0) continue;  // the exit dialogs of the user interface
    const auto library = libraryActions.find(action);
    if (library == libraryActions.end()) {
      Log("Action skipped: " + action + " (only custom actions of type 1 run here).");
      continue;
    }
    const MSICONDITION condition = MsiEvaluateConditionA(session_, row[1].c_str());
    if (condition == MSICONDITION_ERROR) {
      return FailSequence(ERROR_INSTALL_FAILURE, "the condition of " + action + " cannot be read: " + row[1]);
    }
    if (condition == MSICONDITION_FALSE) {
      Log("Action skipped: " + action + " (condition false).");
      continue;
    }
    if (library->second == ActionKind::Rollback) {
      Log("Action scheduled for rollback: " + action + ".");
      rollback_.push_back(action);
      continue;
    }
    if (library->second == ActionKind::Commit) {
      Log("Action scheduled for commit: " + action + ".");
      commit.push_back(action);
      continue;
    }
    const UINT result = MsiDoActionA(session_, action.c_str());
    if (result != ERROR_SUCCESS) return FailAction(action, result);
    done_.push_back(action);
  }
  for (const std::string& action : commit) {
    const UINT result = RunInMode(action, MSIRUNMODE_COMMIT);
    if (result != ERROR_SUCCESS) return FailAction(action, result);
    done_.push_back(action);
  }
  return ERROR_SUCCESS;
}

int Run::ReadComponentRows(TableRows* rows) {
  const int read =
      ReadTable("Component", "SELECT `Component`, `ComponentId`, `Directory_`, `KeyPath` FROM `Component`", 4, rows);
  if (read != ERROR_SUCCESS) return read;
  for (const auto& component : *rows) {
    // A component without an id is not registered.
    if (!component[1].empty() && !installer::InstalledStore::IsValidCode(component[1])) {
      return Fail(ERROR_INSTALL_FAILURE, "the component " + component[0] + " has no valid ComponentId: " + component[1]);
    }
  }
  return ERROR_SUCCESS;
}

std::vector<installer::ComponentKeyPath> Run::KeyPathsOf(const TableRows& rows) {
  // The File table is read once: a query for each component's key file scans
  // the whole table, so a package of many components took minutes.
  std::map<std::string, std::pair<std::string, std::string>> files;  // File: its Component_ and FileName
  if (!rows.empty()) {
    for (const auto& file : Rows(session_, "SELECT `File`, `Component_`, `FileName` FROM `File`", 3))
      files.emplace(file[0], std::make_pair(file[1], file[2]));
  }
  std::vector<installer::ComponentKeyPath> keyPaths;
  for (const auto& component : rows) {
    if (component[1].empty()) continue;
    std::string keyPath = hosttext::TargetPath(session_, component[2]);
    if (!component[3].empty()) {
      const auto file = files.find(component[3]);
      if (file != files.end() && file->second.first == component[0]) keyPath += LongName(file->second.second);
    }
    if (keyPath.empty()) keyPath = hosttext::Property(session_, "TARGETDIR");
    keyPaths.push_back({component[1], keyPath});
  }
  return keyPaths;
}

// The install location: ARPINSTALLLOCATION, else INSTALLDIR, else TARGETDIR.
std::string InstallLocation(MSIHANDLE session) {
  for (const char* name : {"ARPINSTALLLOCATION", "INSTALLDIR", "TARGETDIR"}) {
    const std::string value = hosttext::Property(session, name);
    if (value.empty()) continue;
    return value.back() == '/' || value.back() == '\\' ? value : value + "/";
  }
  return std::string();
}

int Run::OpenPackageCopy() {
  // Read through a small buffer: a package need not fit in memory whole.
  bool readFailed = !platform::IsRegularFile(options_.target);  // a pipe or device would hang the read
  std::string error;
  if (readFailed || !packageCopy_.CreateCopyOf(".msi", options_.target, &readFailed, &error)) {
    // The reason (no right to read it, say) where the system gave one.
    if (readFailed)
      return Fail(ERROR_INSTALL_PACKAGE_OPEN_FAILED,
                  "cannot open the package " + options_.target + (error.empty() ? "" : " (" + error + ")"));
    return Fail(ERROR_INSTALL_FAILURE, "cannot copy the package " + options_.target + ": " + error);
  }
  if (MsiOpenPackageA(packageCopy_.Path().c_str(), &session_) != ERROR_SUCCESS) {
    return Fail(ERROR_INSTALL_PACKAGE_OPEN_FAILED, "cannot open the package " + options_.target);
  }
  // The actions see the package where the user named it, not the copy.
  MsiSetPropertyA(session_, "OriginalDatabase", options_.target.c_str());
  return ERROR_SUCCESS;
}

int Run::SettleStore(installer::InstalledStore& store) {
  const installer::StoreResult settled = store.SettleInterruptedInstalls();
  if (settled == installer::StoreResult::Ok) return ERROR_SUCCESS;
  return Fail(ERROR_INSTALL_FAILURE, std::string("cannot change the installed products: ") +
                                         installer::StoreFailureText(settled, store.LastError()));
}

int Run::Install() {
  // The copy that runs is the copy that is cached: the package is not read
  // from the medium again when the product is registered.
  const int opened = OpenPackageCopy();
  if (opened != ERROR_SUCCESS) return opened;
  const std::string product = hosttext::Property(session_, "ProductCode");
  if (!installer::InstalledStore::IsValidCode(product)) {
    return Fail(ERROR_INSTALL_FAILURE, "the package has no valid ProductCode");
  }
  // Every reader of the installed products (the setup engine, the rule
  // checks) takes a product without a version for one that is not installed,
  // so such a registration would hide an installed product from them.
  if (VersionToRegister().empty()) return Fail(ERROR_INSTALL_FAILURE, "the package has no ProductVersion");
  installer::InstalledStore store;
  // A store that cannot be read stops the run before any action runs or the
  // cached package of an installed product is replaced.
  installer::InstalledProduct installed;
  const installer::StoreResult found = store.FindProduct(product, &installed);
  if (found != installer::StoreResult::Ok && found != installer::StoreResult::UnknownProduct) {
    return Fail(ERROR_INSTALL_FAILURE, std::string("cannot read the installed products: ") +
                                           installer::StoreFailureText(found, store.LastError()));
  }
  // As the installer, a package never takes a product back to an older
  // version: the newer one stays, and nothing runs.
  const std::string installedVersion = installed.Property(installer::kVersionString);
  const std::string packageVersion = hosttext::Property(session_, "ProductVersion");
  if (found == installer::StoreResult::Ok && IsOlder(packageVersion, installedVersion)) {
    return Fail(kAnotherVersionInstalled, NewerVersionInstalledText(product, installedVersion, packageVersion));
  }
  // A store whose lock cannot be taken (a user without the right to change
  // it) could not register the product afterwards: nothing runs, as for a
  // removal, rather than the actions with no product registered after them.
  const int settled = SettleStore(store);
  if (settled != ERROR_SUCCESS) return settled;
  // A package whose components cannot be registered (a ComponentId that is
  // not a code, a Component table that cannot be read) runs nothing: its
  // actions' changes would stay with no product registered after them.
  TableRows componentRows;
  const int checked = ReadComponentRows(&componentRows);
  if (checked != ERROR_SUCCESS) return checked;
  if (found == installer::StoreResult::Ok) MsiSetPropertyA(session_, "Installed", "1");
  ApplyCommandLineProperties();
  const int sequence = RunExecuteSequence();
  if (sequence != ERROR_SUCCESS) return sequence;
  // The key paths are taken after the actions, which may have moved the
  // components' folders.
  const std::vector<installer::ComponentKeyPath> keyPaths = KeyPathsOf(componentRows);

  installer::ProductProperties properties;
  properties[installer::kProductName] = hosttext::Property(session_, "ProductName");
  properties[installer::kVersionString] = hosttext::Property(session_, "ProductVersion");
  properties[installer::kInstallLocation] = InstallLocation(session_);
  // The package cache and the store change together or not at all: a store
  // that cannot be written (a full disk) leaves an installed product with the
  // cached package of the version the store names.
  // The version is looked at again under the store's lock: a newer version
  // that another install registered while this one ran stays too.
  std::string newerVersion;
  const auto keepsNewer = [&](const installer::InstalledProduct* now) {
    if (now == nullptr || !IsOlder(packageVersion, now->Property(installer::kVersionString))) return true;
    newerVersion = now->Property(installer::kVersionString);
    return false;
  };
  const installer::StoreResult registered =
      store.RegisterInstall(product, packageCopy_.Path(), properties, keyPaths, nullptr, keepsNewer);
  if (registered == installer::StoreResult::Refused) {
    return FailSequence(kAnotherVersionInstalled, NewerVersionInstalledText(product, newerVersion, packageVersion));
  }
  if (registered != installer::StoreResult::Ok) {
    return FailSequence(ERROR_INSTALL_FAILURE, std::string("cannot register the product: ") +
                                                   installer::StoreFailureText(registered, store.LastError()));
  }
  Report("Msiexec: installed " + product);
  return ERROR_SUCCESS;
}

int Run::Remove() {
  std::string product = options_.target;
  if (!installer::InstalledStore::IsValidCode(product)) {
    MSIHANDLE package = 0;
    if (MsiOpenPackageA(options_.target.c_str(), &package) != ERROR_SUCCESS) {
      return Fail(ERROR_INSTALL_PACKAGE_OPEN_FAILED, "cannot open the package " + options_.target);
    }
    product = hosttext::Property(package, "ProductCode");
    MsiCloseHandle(package);
  }
  installer::InstalledStore store;
  installer::InstalledProduct installed;
  const installer::StoreResult found = store.FindProduct(product, &installed);
  if (found == installer::StoreResult::UnknownProduct || found == installer::StoreResult::InvalidCode) {
    return Fail(ERROR_UNKNOWN_PRODUCT, "the product " + product + " is not installed");
  }
  if (found != installer::StoreResult::Ok) {
    return Fail(ERROR_INSTALL_FAILURE, std::string("cannot read the installed products: ") +
                                           installer::StoreFailureText(found, store.LastError()));
  }
  // A product registered without a package (by msireg) has no actions to run.
  const std::string package = installed.Property(installer::kLocalPackage);
  if (!package.empty()) {
    // The actions to run are those of the package the store names, also after
    // an install of the product that was cut short. A store whose lock cannot
    // be taken could not be changed afterwards either: nothing runs, rather
    // than the removal's actions with the product left registered.
    const int settled = SettleStore(store);
    if (settled != ERROR_SUCCESS) return settled;
    const UINT opened = MsiOpenProductA(product.c_str(), &session_);
    if (opened != ERROR_SUCCESS) {
      return Fail(kSourceAbsent, "the cached package of " + product + " (" + package + ") cannot be opened");
    }
    MsiSetPropertyA(session_, "REMOVE", "ALL");
    ApplyCommandLineProperties();
    const int sequence = RunExecuteSequence();
    if (sequence != ERROR_SUCCESS) return sequence;
  }
  const installer::StoreResult removed = store.RemoveProduct(product);
  if (removed != installer::StoreResult::Ok) {
    return FailSequence(ERROR_INSTALL_FAILURE, std::string("cannot remove the product: ") +
                                                   installer::StoreFailureText(removed, store.LastError()));
  }
  Report("Msiexec: removed " + installed.code);
  return ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  platform::FailWritesPastTheFileSizeLimit();
  Options options;
  std::string problem;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), &options, &problem)) {
    std::cerr << "Msiexec: " << problem << "\n"
              << "usage: Msiexec /i <package> [PROPERTY=value]... [/qn|/qb|/qr|/qf] [/l*v <log file>]\n"
              << "       Msiexec /x <package or product code> [PROPERTY=value]... [/qn|/qb|/qr|/qf] [/l*v <log file>]\n";
    platform::ExitProcessWithCode(kInvalidCommandLine);
  }
  // One installation at a time on a machine, as the installer service allows:
  // a removal whose check asked every client and an install whose check found
  // the product it depends on could otherwise interleave and leave that
  // product removed. Taken before the log file, which the running one may
  // share. A store folder that cannot be made is reported by the run itself.
  const std::string storeFolder = installer::InstalledStore().Directory();
  std::unique_ptr<platform::FileLock> oneAtATime;
  if (!storeFolder.empty() && platform::CreateDirectories(storeFolder)) {
    oneAtATime = std::make_unique<platform::FileLock>(platform::JoinPath(storeFolder, "execute.lock"),
                                                      platform::FileLock::Mode::Exclusive,
                                                      platform::FileLock::Wait::TryOnly);
    if (oneAtATime->HeldElsewhere()) {
      std::cerr << "Msiexec: another installation is already in progress; complete it before starting this one\n";
      platform::ExitProcessWithCode(kInstallAlreadyRunning);
    }
    // A lock file that cannot be opened (one an administrator's run left, which
    // this user may not write) would let runs go on side by side unnoticed.
    if (!oneAtATime->IsLocked()) {
      std::cerr << "Msiexec: cannot take the installation lock: " << oneAtATime->Error() << "\n";
      platform::ExitProcessWithCode(ERROR_INSTALL_FAILURE);
    }
  }
  if (!options.logFile.empty()) {
    const std::string logFile = platform::FullPath(platform::NativePath(options.logFile));
    if (MsiEnableLogA(0, logFile.c_str(), options.appendLog ? DWORD{INSTALLLOGATTRIBUTES_APPEND} : DWORD{0}) != 0) {
      std::cerr << "Msiexec: cannot write the log file " << options.logFile << "\n";
      platform::ExitProcessWithCode(kInvalidCommandLine);
    }
    // Processes the actions start (a re-entry through rundll32) log there too.
    platform::SetEnv("QUENMARK_MSI_LOG", logFile);
  }
  MsiSetInternalUI(options.uiLevel, nullptr);
  int code = ERROR_SUCCESS;
  {
    Run run(options);
    code = options.install ? run.Install() : run.Remove();
  }
  platform::ExitProcessWithCode(code);
}
