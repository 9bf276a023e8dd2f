#include "wizard/CErrorDialog.h"

#include <QPainter>
#include <QPlainTextEdit>

#include "wizard/CWizardData.h"
#include "wizard/QtText.h"
#include "wizard/WinCompat.h"

namespace {

// The error text fills the body between the header and the footer.
const QRect kErrorTextUnits(8, 40, 300, 132);

}  // namespace

CErrorDialog::CErrorDialog(CWizardData* wizardData, QWidget* parent) : CDialogBase(kTemplateId, wizardData, parent) {
  // A long error (a deep folder's path, a long installer message) wraps
  // within the line, also inside a path, and scrolls instead of being cut.
  AddScrollingText(kErrorTextId, kErrorTextUnits, false);
  // Back is the screen's one way on (Next is disabled): it has the keyboard,
  // not the first control that takes it (the product web page's link).
  GetDlgItem(kBackId)->setFocus();
}

CErrorDialog::~CErrorDialog() = default;

void CErrorDialog::SetError(const CountedString& text) {
  errorText = text;
  qobject_cast<QPlainTextEdit*>(GetDlgItem(kErrorTextId))->setPlainText(ToQString(errorText));
}

void CErrorDialog::DoDataExchange(bool saving) {
  if (!saving) ExposeHeader(ToQString(wizardData->GetScreenTitle()), ToQString(wizardData->GetScreenSubtitle()));
}

void CErrorDialog::OnCommand(int id) {
  if (id == kBackId)
    EndDialog(kBackResult);
  else
    CDialogBase::OnCommand(id);
}

void CErrorDialog::OnDrawItem(int id, QPainter& painter, const QRect& rect) {
  CDialogBase::OnDrawItem(id, painter, rect);
  if (id == kHeaderId) DrawSharedHeader(painter, rect);
}
