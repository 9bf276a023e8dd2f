#include "wizard/SaveFolderDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "wizard/DialogUnits.h"
#include "wizard/DoublePressGuard.h"
#include "wizard/ModalDriver.h"

namespace {

// A dialog no larger than the screen's free area, so that its buttons stay in
// reach on a small display or with a large font: the file dialog asks for
// some 900 pixels of width at a 150 % scale.
void FitIntoScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize room = screen->availableGeometry().size() - WindowFrameSize();
  const QSize wanted = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
  window.resize(wanted.boundedTo(room));
}

}  // namespace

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
  FitIntoScreen(*dialog);
  const DoublePressGuard guard;
  if (dialog->exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return false;
  *path = chosen.first();
  return true;
}
