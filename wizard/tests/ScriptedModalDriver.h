// A modal driver that answers the wizard's screens, boxes and save dialog
// from a script, and records what it was shown. Test code only.
//
// Script: one step per line, taken in order by the kind it answers; blank
// lines and lines starting with "#" are skipped.
//   screen <template id> <action>[; <action>...]   answers the next screen
//       actions: click <control id> | next | back | cancel | finish
//                check <0|1> <tree item text>  (the tool tree, 1051)
//                move <x> <y>                  (moves the screen first)
//   box <yes|no|ok|cancel|number>                   answers the next message box
//   save <full path> | save cancel                  answers the next save dialog
// A box without a step gets its style's default answer; a save dialog
// without one is cancelled. A screen without a step, or of another template
// than its step names, is recorded as "unexpected" and ended with IDCANCEL.
//
// Record: one line per event, e.g.
//   screen 103 caption=Quenmark Studio next=1:&Next > back=0 cancel=1 title=Installation is complete description=...
//   box caption=Trelliswing text=Are you sure ... flags=0x124 answer=6
//   save title=Specify directory to save x.txt file=x.txt answer=/tmp/x.txt
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <string>

#include "wizard/ModalDriver.h"

class ScriptedModalDriver : public ModalDriver {
 public:
  explicit ScriptedModalDriver(const QString& script);
  ~ScriptedModalDriver() override;

  void ScreenShown(CDialogBase& screen) override;
  int MessageBoxAnswer(const QString& text, const QString& caption, unsigned flags) override;
  bool ChooseSavePath(const QString& title, const QString& initialFile, QString* path) override;

  // Each screen is saved as "<folder>/<nn>-<template>.png" when set.
  void SetShotFolder(const QString& folder) { shotFolder = folder; }
  // Every record line is also appended to that file when set.
  void SetRecordFile(const QString& path) { recordFile = path; }

  const QStringList& Record() const { return record; }
  // Script steps that were never used.
  QStringList Unused() const;

  // The driver of a test build of the wizard: script, record and screenshot
  // folder from QUENMARK_WIZARD_SCRIPT (a file), QUENMARK_WIZARD_RECORD and
  // QUENMARK_WIZARD_SHOTS.
  static ScriptedModalDriver* FromEnvironment();

 private:
  void Note(const QString& line);
  void Act(CDialogBase& screen, const QString& action);

  std::deque<QString> screens;
  std::deque<QString> boxes;
  std::deque<QString> saves;
  QStringList record;
  QString shotFolder;
  QString recordFile;
  int shots = 0;
};
