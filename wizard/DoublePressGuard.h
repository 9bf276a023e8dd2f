// DoublePressGuard: while a wizard window opens, key presses and clicks of the
// person's hand that arrive within the platform's double-click interval after
// it appeared, or after a box in front of it closed, are the rest of a double
// press on the window before (a second Enter, the second click of a double
// click on Next) and are dropped; so are the repeats of a key held down since
// before the window opened, or pressed in a box in front of it. A modal window
// without a guard of its own that opens in front of the guarded one (the file
// dialog's question whether to replace a file) is guarded by it, and so is the
// guarded window once that one has closed. No window is answered before anyone
// has seen it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <set>

class QEvent;

class DoublePressGuard : public QObject {
 public:
  // Starts guarding at once; a window is guarded from just before it is shown
  // until it has ended.
  DoublePressGuard();
  ~DoublePressGuard() override;
  DoublePressGuard(const DoublePressGuard&) = delete;
  DoublePressGuard& operator=(const DoublePressGuard&) = delete;

  // Whether an event that arrives now is dropped; notes the keys pressed
  // anew, whose repeats then pass.
  bool Drops(const QEvent& event);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  bool DropsKey(const QEvent& event, bool settled);
  // Whether no window opened after this one is still open.
  bool InFront() const;
  // A modal window opened or closed while this guard is in front: its
  // double-click interval starts again.
  void NoteWindowShownOrHidden(const QObject& receiver);

  QElapsedTimer sinceShown;
  int settleMilliseconds;
  std::set<int> keysPressedHere;
  // The time stamp of each key's last release: a press with the same stamp is
  // a repeat, also when Qt, late to read the pair, does not mark it so.
  std::map<int, unsigned long long> lastRelease;
};
