// One tool of the tool list that the tool screen shows and the dispatcher
// works off: built from the tool's echo, linked to its neighbours and to the
// first entry of its list. Entries are made by CWizardData::AddTool and deleted
// only by CWizardData::ClearTools.
#pragma once

#include "common/CountedString.h"

class CToolEntry {
 public:
  // Parses the echo and appends the new entry after last (null: a new list).
  CToolEntry(const CountedString& toolEcho, CToolEntry* last);
  // Unlinks the entry from its neighbours.
  ~CToolEntry();
  CToolEntry(const CToolEntry&) = delete;
  CToolEntry& operator=(const CToolEntry&) = delete;

  // The first entry of the list that is selected and not done; null when none.
  CToolEntry* FindNextSelected() const;
  // Whether any entry of the list is selected.
  bool AnySelected() const;

  CountedString xml;  // the tool's echo, as the dispatcher built it
  CountedString displayName;
  CountedString description;
  CountedString installer;
  CountedString architecture;  // empty: every architecture
  bool installed = false;
  bool selected = true;
  bool done = false;
  bool isFile = false;  // a file to save into a folder, not an installer to run
  CToolEntry* next = nullptr;
  CToolEntry* prev = nullptr;
  CToolEntry* first = nullptr;

 private:
  void ReadEcho();
};
