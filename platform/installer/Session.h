// An install session over one package: its properties (from the Property
// table, names case-sensitive), run modes, target paths, UI level and the
// install log that messages write to.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/installer/Database.h"
#include "platform/installer/MsiApi.h"

namespace installer {

class Session : public HandleObject {
 public:
  // A session over database whose UI level is level (DEFAULT counts as BASIC).
  Session(std::shared_ptr<Database> database, INSTALLUILEVEL level);

  const std::shared_ptr<Database>& GetDatabase() const { return database_; }
  INSTALLUILEVEL UiLevel() const { return level_; }

  // False when the property is not set.
  bool Property(const std::string& name, std::string* value) const;
  std::string PropertyOr(const std::string& name, const std::string& fallback = std::string()) const;
  // An empty value deletes the property.
  void SetProperty(const std::string& name, const std::string& value);

  bool Mode(MSIRUNMODE mode) const { return modes_.count(mode) != 0; }
  void SetMode(MSIRUNMODE mode, bool state);

  // A folder of the Directory table gets path (an absolute path) as its
  // target; the folder's property becomes the path ending in a separator.
  UINT SetTargetPath(const std::string& folder, const std::string& path);
  UINT GetTargetPath(const std::string& folder, std::string* path) const;

  void AppendLog(const std::string& line);
  const std::vector<std::string>& InstallLog() const { return log_; }

 private:
  void LoadProperties();
  bool IsDirectory(const std::string& folder) const;

  std::shared_ptr<Database> database_;
  INSTALLUILEVEL level_;
  std::map<std::string, std::string> properties_;
  std::set<UINT> modes_;
  std::map<std::string, std::string> targetPaths_;
  std::vector<std::string> log_;
};

}  // namespace installer
