#include "platform/installer/Session.h"

#include "platform/HiddenValues.h"
#include "platform/installer/InstallLogFile.h"
#include "platform/installer/MessageAnswers.h"
#include "platform/installer/View.h"

namespace installer {
namespace {

bool IsAbsolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  // A drive path as the packages write them: "C:\..." or "C:/...".
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

bool EndsInSeparator(const std::string& path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

// A path's separator: "\\" for drive paths written that way, else "/".
char SeparatorOf(const std::string& path) {
  return path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
}

std::string WithSeparator(const std::string& path) {
  return path.empty() || EndsInSeparator(path) ? path : path + SeparatorOf(path);
}

// The long form of a "short|long" name.
std::string LongName(const std::string& name) {
  const std::size_t bar = name.find('|');
  return bar == std::string::npos ? name : name.substr(bar + 1);
}

// The target folder name of a DefaultDir value "target[:source]".
std::string TargetName(const std::string& defaultDir) { return LongName(defaultDir.substr(0, defaultDir.find(':'))); }

// Folder chains deeper than this are taken for loops and end at the root.
constexpr int kMaxFolderDepth = 64;
const char* const kRootDrive = "ROOTDRIVE";

// A UI level without the flags of MsiSetInternalUI; DEFAULT counts as BASIC.
INSTALLUILEVEL BaseLevel(INSTALLUILEVEL level) {
  const UINT base = UiLevelWithoutFlags(level);
  return base == INSTALLUILEVEL_DEFAULT ? INSTALLUILEVEL_BASIC : static_cast<INSTALLUILEVEL>(base);
}

}  // namespace

Session::Session(std::shared_ptr<Database> database, INSTALLUILEVEL level)
    : database_(std::move(database)),
      level_(BaseLevel(level)),
      progressOnly_(level_ == INSTALLUILEVEL_BASIC && (level & INSTALLUILEVEL_PROGRESSONLY) != 0) {
  LoadProperties();
  LoadFolders();
  if (!properties_.count(kRootDrive)) properties_[kRootDrive] = "/";
  CostFolders();
  properties_["UILevel"] = std::to_string(static_cast<unsigned>(level_));
  properties_["OriginalDatabase"] = database_->Path();
}

void Session::LoadProperties() {
  std::vector<std::shared_ptr<Record>> rows;
  if (!QueryRows(database_, "SELECT `Property`, `Value` FROM `Property`", {}, &rows)) return;
  for (const auto& row : rows) {
    const std::string name = row->TextOf(1);
    const std::string value = row->TextOf(2);
    if (!name.empty() && !value.empty()) properties_[name] = value;
  }
}

bool Session::Property(const std::string& name, std::string* value) const {
  auto found = properties_.find(name);
  if (found == properties_.end()) return false;
  *value = found->second;
  return true;
}

std::string Session::PropertyOr(const std::string& name, const std::string& fallback) const {
  std::string value;
  return Property(name, &value) ? value : fallback;
}

void Session::LoadFolders() {
  std::vector<std::shared_ptr<Record>> rows;
  if (!QueryRows(database_, "SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`", {}, &rows)) return;
  for (const auto& row : rows) {
    const std::string folder = row->TextOf(1);
    if (!folder.empty()) folders_[folder] = Folder{row->TextOf(2), TargetName(row->TextOf(3))};
  }
}

void Session::SetProperty(const std::string& name, const std::string& value) {
  if (value.empty()) {
    properties_.erase(name);
  } else {
    properties_[name] = value;
  }
  if (IsDirectory(name) || name == kRootDrive) {
    costed_.erase(name);
    CostFolders();
  }
}

void Session::CostFolders() {
  for (const std::string& folder : costed_) properties_.erase(folder);
  costed_.clear();
  std::map<std::string, std::string> resolved;
  for (const auto& entry : folders_) {
    const bool set = properties_.count(entry.first) != 0;
    // A folder's property holds its path with a separator at the end, as
    // after costing, so that "[INSTALLDIR]file" is a path in the folder.
    properties_[entry.first] = ResolveFolder(entry.first, &resolved, 0);
    if (!set) costed_.insert(entry.first);
  }
}

std::string Session::ResolveFolder(const std::string& folder, std::map<std::string, std::string>* resolved,
                                   int depth) const {
  auto known = resolved->find(folder);
  if (known != resolved->end()) return known->second;
  std::string path;
  auto set = properties_.find(folder);
  auto entry = folders_.find(folder);
  if (set != properties_.end() && !costed_.count(folder)) {
    path = WithSeparator(set->second);
  } else if (entry == folders_.end() || entry->second.parent.empty() || entry->second.parent == folder ||
             !IsDirectory(entry->second.parent) || depth >= kMaxFolderDepth) {
    path = WithSeparator(PropertyOr(kRootDrive, "/"));
  } else {
    const std::string base = ResolveFolder(entry->second.parent, resolved, depth + 1);
    const std::string& name = entry->second.targetName;
    path = name.empty() || name == "." ? base : base + name + SeparatorOf(base);
  }
  (*resolved)[folder] = path;
  return path;
}

void Session::SetMode(MSIRUNMODE mode, bool state) {
  if (state) {
    modes_.insert(mode);
  } else {
    modes_.erase(mode);
  }
}

UINT Session::SetTargetPath(const std::string& folder, const std::string& path) {
  if (folder.empty() || !IsAbsolute(path) || path.find('\0') != std::string::npos) {
    return ERROR_INVALID_PARAMETER;
  }
  if (!IsDirectory(folder)) return ERROR_DIRECTORY;
  SetProperty(folder, WithSeparator(path));
  return ERROR_SUCCESS;
}

UINT Session::GetTargetPath(const std::string& folder, std::string* path) const {
  if (!IsDirectory(folder)) return ERROR_DIRECTORY;
  *path = WithSeparator(PropertyOr(folder));
  return ERROR_SUCCESS;
}

bool Session::ComponentTargetPath(const std::string& componentKey, std::string* path) const {
  std::vector<std::shared_ptr<Record>> rows;
  if (!QueryRows(database_, "SELECT `Directory_` FROM `Component` WHERE `Component` = ?", {componentKey}, &rows) ||
      rows.empty()) {
    return false;
  }
  return GetTargetPath(rows.front()->TextOf(1), path) == ERROR_SUCCESS;
}

bool Session::FileTargetPath(const std::string& fileKey, std::string* path) const {
  std::vector<std::shared_ptr<Record>> rows;
  if (!QueryRows(database_, "SELECT `Component_`, `FileName` FROM `File` WHERE `File` = ?", {fileKey}, &rows) ||
      rows.empty() || !ComponentTargetPath(rows.front()->TextOf(1), path)) {
    return false;
  }
  *path += LongName(rows.front()->TextOf(2));
  return true;
}

std::vector<std::string> Session::HiddenValues() const {
  std::vector<std::string> values;
  std::string list;
  if (!Property("MsiHiddenProperties", &list)) return values;
  for (const std::string& name : platform::HiddenPropertyNames(list)) {
    std::string value;
    if (Property(name, &value)) values.push_back(value);
  }
  return values;
}

void Session::AppendLog(std::string line) {
  // By value, not by reference: a hidden value also reaches a line through a
  // record's field, a condition's text or a path built from it.
  line = platform::WithValuesHidden(std::move(line), HiddenValues());
  InstallLogFile::Instance().Append(line);
  log_.push_back(std::move(line));
}

}  // namespace installer
