#include "wizard/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace {

// Windows' MulDiv: value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

QFont WizardDialogFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QSize DialogBaseUnits(const QFont& font) {
  // The average width is taken over the 52 letters, rounded up, as Windows
  // measures a dialog font; the height is the font's full line height.
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics metrics(font);
  const int total = metrics.horizontalAdvance(kLetters);
  const int width = (total / 26 + 1) / 2;
  return QSize(width > 0 ? width : 1, metrics.height() > 0 ? metrics.height() : 1);
}

QRect DialogUnitsToPixels(const QRect& dialogUnits, const QSize& baseUnits) {
  return QRect(MulDiv(dialogUnits.x(), baseUnits.width(), 4), MulDiv(dialogUnits.y(), baseUnits.height(), 8),
               MulDiv(dialogUnits.width(), baseUnits.width(), 4), MulDiv(dialogUnits.height(), baseUnits.height(), 8));
}

QRect DialogUnitsToPixels(const QRect& dialogUnits) {
  static const QSize base = DialogBaseUnits(WizardDialogFont());
  return DialogUnitsToPixels(dialogUnits, base);
}
