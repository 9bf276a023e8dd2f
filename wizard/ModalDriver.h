// The test hook of the wizard's modal screens, boxes and the save dialog. With
// no driver installed a real user answers; a test program installs one that
// answers from a script. The driver never ships in the wizard program itself.
#pragma once

#include <QString>

class CDialogBase;

class ModalDriver {
 public:
  virtual ~ModalDriver() = default;
  // Called once a modal screen is shown (inside its event loop). The driver acts on the
  // screen (clicks, checks items) — directly or by posting events — and the screen ends.
  virtual void ScreenShown(CDialogBase& screen) = 0;
  virtual int MessageBoxAnswer(const QString& text, const QString& caption, unsigned flags) = 0;
  // The save dialog: return true and the chosen full path, or false for Cancel.
  virtual bool ChooseSavePath(const QString& title, const QString& initialFile, QString* path) = 0;
};

void SetModalDriver(ModalDriver* driver);  // null: a real user answers
ModalDriver* CurrentModalDriver();
