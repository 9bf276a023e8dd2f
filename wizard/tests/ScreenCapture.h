// Showing a wizard screen without its modal loop, for tests that look at what
// it draws: the screen is initialised as DoModal would, shown on Qt's
// offscreen platform, and its face saved as a PNG under the build folder
// (build/test-screens/<name>.png) for a person to look at.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QString>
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

inline QPushButton* Button(const CDialogBase& dialog, int id) {
  return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
}

}  // namespace screentest
