// DoublePressGuard: while a wizard window opens, key presses and clicks of the
// person's hand that arrive within the platform's double-click interval after
// it appeared are the rest of a double press on the window before (a second
// Enter, the second click of a double click on Next) and are dropped, so that
// no window is answered before anyone has seen it.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QEvent;

class DoublePressGuard : public QObject {
 public:
  // Starts guarding at once; a window is guarded from just before it is shown.
  DoublePressGuard();
  ~DoublePressGuard() override;
  DoublePressGuard(const DoublePressGuard&) = delete;
  DoublePressGuard& operator=(const DoublePressGuard&) = delete;

  // Whether an event that arrives now is dropped (the window is too new).
  bool Drops(const QEvent& event) const;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QElapsedTimer sinceShown;
  int settleMilliseconds;
};
