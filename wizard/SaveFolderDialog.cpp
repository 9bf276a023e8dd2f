#include "wizard/SaveFolderDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "wizard/DoublePressGuard.h"
#include "wizard/ModalDriver.h"

SaveFolderDialog::SaveFolderDialog() = default;

SaveFolderDialog::~SaveFolderDialog() = default;

bool SaveFolderDialog::Run(const QString& title, const QString& fileName, QString* path) {
  if (ModalDriver* driver = CurrentModalDriver()) return driver->ChooseSavePath(title, fileName, path);
  if (!dialog) {
    dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The same dialog on every desktop, and one that asks before a file is replaced.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
  }
  dialog->setWindowTitle(title);
  dialog->selectFile(fileName);
  const DoublePressGuard guard;
  if (dialog->exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return false;
  *path = chosen.first();
  return true;
}
