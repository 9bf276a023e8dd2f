#include "platform/installer/Session.h"

#include "platform/installer/InstallLogFile.h"
#include "platform/installer/View.h"

namespace installer {
namespace {

bool IsAbsolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  // A drive path as the packages write them: "C:\..." or "C:/...".
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

}  // namespace

Session::Session(std::shared_ptr<Database> database, INSTALLUILEVEL level)
    : database_(std::move(database)),
      level_(level == INSTALLUILEVEL_DEFAULT ? INSTALLUILEVEL_BASIC : level) {
  LoadProperties();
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

void Session::SetProperty(const std::string& name, const std::string& value) {
  if (value.empty()) {
    properties_.erase(name);
  } else {
    properties_[name] = value;
  }
}

void Session::SetMode(MSIRUNMODE mode, bool state) {
  if (state) {
    modes_.insert(mode);
  } else {
    modes_.erase(mode);
  }
}

bool Session::IsDirectory(const std::string& folder) const {
  std::vector<std::shared_ptr<Record>> rows;
  return QueryRows(database_, "SELECT `Directory` FROM `Directory` WHERE `Directory` = ?", {folder}, &rows) &&
         !rows.empty();
}

UINT Session::SetTargetPath(const std::string& folder, const std::string& path) {
  if (folder.empty() || !IsAbsolute(path) || path.find('\0') != std::string::npos) {
    return ERROR_INVALID_PARAMETER;
  }
  if (!IsDirectory(folder)) return ERROR_DIRECTORY;
  std::string target = path;
  if (target.back() != '/' && target.back() != '\\') target += (path[0] == '/' ? '/' : '\\');
  targetPaths_[folder] = target;
  properties_[folder] = target;
  return ERROR_SUCCESS;
}

UINT Session::GetTargetPath(const std::string& folder, std::string* path) const {
  auto found = targetPaths_.find(folder);
  if (found != targetPaths_.end()) {
    *path = found->second;
    return ERROR_SUCCESS;
  }
  if (!IsDirectory(folder)) return ERROR_DIRECTORY;
  *path = PropertyOr(folder);
  return ERROR_SUCCESS;
}

void Session::AppendLog(const std::string& line) {
  log_.push_back(line);
  InstallLogFile::Instance().Append(line);
}

}  // namespace installer
