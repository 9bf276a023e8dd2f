// window-grab: saves what one window of an X display shows as a PNG, for the
// tests that run the wizard as a person would.
//   window-grab <window id> <file.png>
// The display comes from DISPLAY; the exit code is 0 when the file was written.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window-grab <window id> <file.png>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const WId window = static_cast<WId>(std::strtoull(argv[1], nullptr, 0));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || window == 0) {
    std::fprintf(stderr, "window-grab: no screen or no window\n");
    return 1;
  }
  const QPixmap picture = screen->grabWindow(window);
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "window-grab: cannot save window %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
