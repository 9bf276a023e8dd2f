#include "wizard/DoublePressGuard.h"

#include <QApplication>
#include <QEvent>

DoublePressGuard::DoublePressGuard() : settleMilliseconds(QApplication::doubleClickInterval()) {
  sinceShown.start();
  QCoreApplication::instance()->installEventFilter(this);
}

DoublePressGuard::~DoublePressGuard() { QCoreApplication::instance()->removeEventFilter(this); }

bool DoublePressGuard::Drops(const QEvent& event) const {
  if (sinceShown.elapsed() >= settleMilliseconds) return false;
  switch (event.type()) {
    // Only input from the window system: what code sends itself passes.
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return event.spontaneous();
    // A key press is offered to the shortcuts (mnemonics such as Alt+N) first.
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

bool DoublePressGuard::eventFilter(QObject* receiver, QEvent* event) {
  if (!Drops(*event)) return QObject::eventFilter(receiver, event);
  // An accepted override keeps the key from the shortcuts; the key press that
  // follows is then dropped as well.
  event->accept();
  return true;
}
