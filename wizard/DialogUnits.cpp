#include "wizard/DialogUnits.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace {

// Windows' MulDiv: value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Below this size a font is no longer readable: the screen stays larger.
constexpr qreal kSmallestPointSize = 5.0;

QFont TemplateFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

QFont FontToFit(const QFont& font, const QSize& templateUnits, const QSize& frame, const QSize& available) {
  const QRect units(QPoint(0, 0), templateUnits);
  auto fits = [&](const QFont& candidate) {
    const QSize window = DialogUnitsToPixels(units, DialogBaseUnits(candidate)).size() + frame;
    return window.width() <= available.width() && window.height() <= available.height();
  };
  if (font.pointSizeF() <= 0 || fits(font)) return font;
  QFont smaller = font;
  for (qreal size = font.pointSizeF() - 0.25; size >= kSmallestPointSize; size -= 0.25) {
    smaller.setPointSizeF(size);
    if (fits(smaller)) return smaller;
  }
  smaller.setPointSizeF(kSmallestPointSize);
  return smaller;
}

QSize WindowFrameSize() { return QSize(16, 48); }

int ScaledPixels(int pixels, const QFont& dialogFont) {
  // The measures are pixels of the template font at the standard 96 dpi. A
  // desktop that sets a larger font dpi without scaling the pixels (high-dpi
  // scaling off, or rounded down) draws the font larger in the same pixels.
  constexpr qreal kStandardDpi = 96.0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen != nullptr ? screen->logicalDotsPerInchY() : kStandardDpi;
  const qreal size = dialogFont.pointSizeF();
  if (size <= 0 || dpi <= 0) return pixels;
  return qRound(pixels * (size * dpi) / (TemplateFont().pointSizeF() * kStandardDpi));
}

QFont WizardDialogFont() {
  // Every screen of a run uses one font: the first screen decides it.
  static const QFont font = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return TemplateFont();
    return FontToFit(TemplateFont(), kWizardTemplateUnits, WindowFrameSize(),
                     screen->availableGeometry().size());
  }();
  return font;
}

QSize DialogBaseUnits(const QFont& font) {
  // The average width is taken over the 52 letters, rounded to the nearest
  // (a half upwards), as Windows measures a dialog font; the height is the
  // font's full line height.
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
