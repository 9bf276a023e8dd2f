// The wizard's message box: a real Qt box with the buttons, icon and default
// button of the Windows style flags (WinCompat.h), answering with the Windows
// answer codes. A test driver, when installed, answers instead.
#pragma once

#include <QString>

class QWidget;

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// Makes every platform::ShowMessageBox of this process a wizard box without
// owner (the wizard is a window program: its boxes are never console text).
void UseWizardMessageBoxes();
