// An install session over one package: its properties (from the Property
// table, names case-sensitive), run modes, target paths, UI level and the
// install log that messages write to.
//
// Target paths are resolved as costing resolves them, from the Directory
// table: a folder whose property is set (by the Property table, the caller or
// MsiSetTargetPath) is that path; a root folder (no parent, or itself as
// parent) without one is ROOTDRIVE ("/" unless set); every other folder is its
// parent's path and the long target name of its DefaultDir ("short|long",
// "target:source", "." for the parent itself). The folders' properties hold
// the resolved paths, each ending in a separator, and follow their parents
// until they are set themselves.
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
  // A session over database whose UI level is level (DEFAULT counts as BASIC),
  // with the flags of MsiSetInternalUI.
  Session(std::shared_ptr<Database> database, INSTALLUILEVEL level);

  const std::shared_ptr<Database>& GetDatabase() const { return database_; }
  // The level without its flags.
  INSTALLUILEVEL UiLevel() const { return level_; }
  // False where no message box is shown: no UI, or a basic UI of progress only.
  bool ShowsMessageBoxes() const { return level_ != INSTALLUILEVEL_NONE && !progressOnly_; }

  // False when the property is not set.
  bool Property(const std::string& name, std::string* value) const;
  std::string PropertyOr(const std::string& name, const std::string& fallback = std::string()) const;
  // An empty value deletes the property. Setting a folder's property makes it
  // that folder's path (deleting it lets the folder follow its parent again).
  void SetProperty(const std::string& name, const std::string& value);

  bool Mode(MSIRUNMODE mode) const { return modes_.count(mode) != 0; }
  void SetMode(MSIRUNMODE mode, bool state);

  // A folder of the Directory table gets path (an absolute path) as its
  // target; the folder's property becomes the path ending in a separator, and
  // the folders below it that were not set follow it.
  UINT SetTargetPath(const std::string& folder, const std::string& path);
  UINT GetTargetPath(const std::string& folder, std::string* path) const;
  // The target path of a file of the File table (its component's folder and
  // its long name), and the folder of a component; false for unknown keys.
  bool FileTargetPath(const std::string& fileKey, std::string* path) const;
  bool ComponentTargetPath(const std::string& componentKey, std::string* path) const;

  // The line goes to the install log with the values of the properties that
  // "MsiHiddenProperties" names hidden, wherever they stand in it.
  void AppendLog(std::string line);
  const std::vector<std::string>& InstallLog() const { return log_; }

 private:
  struct Folder {
    std::string parent;
    std::string targetName;  // "" or "." for the parent's own path
  };

  void LoadProperties();
  // The values of the properties that "MsiHiddenProperties" names.
  std::vector<std::string> HiddenValues() const;
  void LoadFolders();
  bool IsDirectory(const std::string& folder) const { return folders_.count(folder) != 0; }
  // Sets the property of every folder that was not set to its resolved path.
  void CostFolders();
  std::string ResolveFolder(const std::string& folder, std::map<std::string, std::string>* resolved,
                            int depth) const;

  std::shared_ptr<Database> database_;
  INSTALLUILEVEL level_;
  bool progressOnly_;
  std::map<std::string, std::string> properties_;
  std::set<UINT> modes_;
  std::map<std::string, Folder> folders_;
  std::set<std::string> costed_;  // folders whose property costing set
  std::vector<std::string> log_;
};

}  // namespace installer
