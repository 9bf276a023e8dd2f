#include "wizard/DoublePressGuard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// The guards of the windows open now, the one in front last: a box opened
// over a screen runs, and ends, inside the screen's own run.
std::vector<DoublePressGuard*>& OpenGuards() {
  static std::vector<DoublePressGuard*> guards;
  return guards;
}

}  // namespace

DoublePressGuard::DoublePressGuard() : settleMilliseconds(QApplication::doubleClickInterval()) {
  sinceShown.start();
  OpenGuards().push_back(this);
  QCoreApplication::instance()->installEventFilter(this);
}

DoublePressGuard::~DoublePressGuard() {
  QCoreApplication::instance()->removeEventFilter(this);
  auto& guards = OpenGuards();
  const bool wasInFront = InFront();
  guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
  // The window behind is the person's again: the second press of a double
  // press that closed this one must not answer it.
  if (wasInFront && !guards.empty()) guards.back()->sinceShown.restart();
}

bool DoublePressGuard::InFront() const { return !OpenGuards().empty() && OpenGuards().back() == this; }

bool DoublePressGuard::Drops(const QEvent& event) {
  const bool settled = sinceShown.elapsed() >= settleMilliseconds;
  switch (event.type()) {
    // Only input from the window system: what code sends itself passes.
    case QEvent::KeyPress:
      return event.spontaneous() && DropsKey(event, settled);
    // A key press is offered to the shortcuts (mnemonics such as Alt+N) first.
    case QEvent::ShortcutOverride:
      return DropsKey(event, settled);
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      lastRelease[key.key()] = key.timestamp();
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return event.spontaneous() && !settled;
    default:
      return false;
  }
}

bool DoublePressGuard::DropsKey(const QEvent& event, bool settled) {
  if (!settled) return true;
  const auto& key = static_cast<const QKeyEvent&>(event);
  // A key held down since before this window opened repeats into it; only a
  // key pressed here may repeat. The window system sends a repeat as a
  // release and a press with one time stamp.
  const auto released = lastRelease.find(key.key());
  const bool repeat = key.isAutoRepeat() || (released != lastRelease.end() && released->second == key.timestamp());
  // A box over this window has the keyboard, and its own guard decides. A key
  // pressed there is not pressed here: held down to answer the box, it must
  // not repeat into this window once the box has closed.
  if (!InFront()) {
    if (!repeat) keysPressedHere.erase(key.key());
    return false;
  }
  if (repeat) return keysPressedHere.count(key.key()) == 0;
  // The shortcuts are offered a key before the window gets it: only the key
  // press itself, with its time stamp, marks the key as pressed here.
  if (event.type() == QEvent::KeyPress) keysPressedHere.insert(key.key());
  return false;
}

void DoublePressGuard::NoteWindowShownOrHidden(const QObject& receiver) {
  if (!receiver.isWidgetType() || !InFront()) return;
  const auto& window = static_cast<const QWidget&>(receiver);
  if (window.isWindow() && window.isModal()) sinceShown.restart();
}

bool DoublePressGuard::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) NoteWindowShownOrHidden(*receiver);
  if (!Drops(*event)) return QObject::eventFilter(receiver, event);
  // An accepted override keeps the key from the shortcuts; the key press that
  // follows is then dropped as well.
  event->accept();
  return true;
}
