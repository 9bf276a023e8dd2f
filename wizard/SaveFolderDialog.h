// The one "Save As" dialog with which the wizard asks where to save a tool's
// file. It is made on first use and reused, so each call starts in the folder
// chosen last. A test driver, when installed, answers instead.
#pragma once

#include <QString>
#include <memory>

class QFileDialog;

class SaveFolderDialog {
 public:
  SaveFolderDialog();
  ~SaveFolderDialog();
  SaveFolderDialog(const SaveFolderDialog&) = delete;
  SaveFolderDialog& operator=(const SaveFolderDialog&) = delete;

  // Runs the dialog with that title, offering fileName in the folder chosen
  // last; true and the chosen full path, or false when the user cancelled.
  bool Run(const QString& title, const QString& fileName, QString* path);

 private:
  std::unique_ptr<QFileDialog> dialog;
};
