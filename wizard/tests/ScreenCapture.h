// Showing a wizard screen without its modal loop, for tests that look at what
// it draws: the screen is initialised as DoModal would, shown on Qt's
// offscreen platform, and its face saved as a PNG under the build folder
// (build/test-screens/<name>.png) for a person to look at.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>

#include "wizard/CDialogBase.h"

namespace screentest {

// The one application object of a test program (made on first use when no
// other test made it).
inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "wizard_tests";
  static char* argv[] = {name, nullptr};
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  // The screens are drawn offscreen also where a test program is started by
  // hand, not through CTest (which sets the platform): with no display it
  // would not start, and on a person's desktop it would draw there.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return *new QApplication(argc, argv);
}

// A screen that can be opened and looked at without running it modally.
template <typename Screen>
class Opened : public Screen {
 public:
  template <typename... Args>
  explicit Opened(Args&&... args) : Screen(std::forward<Args>(args)...) {}

  // Initialises the controls as the modal run does, then shows the screen.
  void Open() {
    this->OnInitDialog();
    this->show();
    QApplication::processEvents();
  }
};

inline QString ScreenshotFolder() { return QStringLiteral(QUENMARK_BIN_DIR "/../test-screens"); }

// The screen's face; also saved as <name>.png in the screenshot folder.
inline QImage Capture(QWidget& screen, const QString& name) {
  QApplication::processEvents();
  QImage image = screen.grab().toImage();
  QDir().mkpath(ScreenshotFolder());
  image.save(ScreenshotFolder() + "/" + name + ".png");
  return image;
}

// The part of the image that a control covers.
inline QImage ControlArea(const QImage& screen, const CDialogBase& dialog, int id) {
  const QWidget* control = dialog.GetDlgItem(id);
  const qreal ratio = screen.devicePixelRatio();
  const QRect area = control->geometry();
  return screen.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
}

// How many pixels of the area are darker than mid grey (drawn text, mostly).
inline int DarkPixels(const QImage& area) {
  int dark = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x)
      if (QColor(area.pixel(x, y)).lightness() < 128) ++dark;
  return dark;
}

// How many pixels of the area are a clear blue (link text).
inline int BluePixels(const QImage& area) {
  int blue = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QColor c(area.pixel(x, y));
      if (c.blue() > 150 && c.red() < 120 && c.green() < 120) ++blue;
    }
  return blue;
}

// The contrast ratio of two colours (1 for the same colour, 21 for black on
// white); text is readable from about 3 (large) or 4.5 (body text) up.
inline double ContrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many pixels of the image stand out from ground by at least ratio.
inline int ReadablePixels(const QImage& image, const QColor& ground, double ratio) {
  int readable = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ContrastRatio(QColor(image.pixel(x, y)), ground) >= ratio) ++readable;
  return readable;
}

// A dark colour scheme as a desktop sets it (dark grounds, light texts and
// links, a bright selection).
inline QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(49, 54, 59));
  dark.setColor(QPalette::WindowText, QColor(239, 240, 241));
  dark.setColor(QPalette::Base, QColor(35, 38, 41));
  dark.setColor(QPalette::Text, QColor(239, 240, 241));
  dark.setColor(QPalette::Button, QColor(49, 54, 59));
  dark.setColor(QPalette::ButtonText, QColor(239, 240, 241));
  dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
  dark.setColor(QPalette::HighlightedText, QColor(239, 240, 241));
  dark.setColor(QPalette::Link, QColor(29, 153, 243));
  return dark;
}

// A high-contrast scheme: white on black, yellow links, a cyan selection.
inline QPalette HighContrastPalette() {
  QPalette contrast;
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) contrast.setColor(role, Qt::black);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) contrast.setColor(role, Qt::white);
  contrast.setColor(QPalette::Highlight, Qt::cyan);
  contrast.setColor(QPalette::HighlightedText, Qt::black);
  contrast.setColor(QPalette::Link, Qt::yellow);
  return contrast;
}

// Sets the application's colour scheme for a test and puts the previous one
// back afterwards.
class ScopedPalette {
 public:
  explicit ScopedPalette(const QPalette& palette) : previous(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~ScopedPalette() { QApplication::setPalette(previous); }
  ScopedPalette(const ScopedPalette&) = delete;
  ScopedPalette& operator=(const ScopedPalette&) = delete;

 private:
  QPalette previous;
};

inline QPushButton* Button(const CDialogBase& dialog, int id) {
  return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
}

}  // namespace screentest
