// The record that the screens and the request dispatcher share for the whole
// run: the last screen position, the product's name for the caption, the
// error screen's header texts, the tool list and the user's answer to going
// on without tools. Every setter returns the previous value.
#pragma once

#include "common/CountedString.h"

class CToolEntry;

class CWizardData {
 public:
  CWizardData() = default;
  // Frees a tool list that is still held (a run cancelled on the tool screen).
  ~CWizardData();
  CWizardData(const CWizardData&) = delete;
  CWizardData& operator=(const CWizardData&) = delete;

  int GetWindowX() const { return windowX; }
  int SetWindowX(int x);
  int GetWindowY() const { return windowY; }
  int SetWindowY(int y);
  const CountedString& GetProductName() const { return productName; }
  CountedString SetProductName(const CountedString& name);
  const CountedString& GetScreenTitle() const { return screenTitle; }
  CountedString SetScreenTitle(const CountedString& title);
  const CountedString& GetScreenSubtitle() const { return screenSubtitle; }
  CountedString SetScreenSubtitle(const CountedString& subtitle);
  CToolEntry* GetFirstTool() const { return firstTool; }
  CToolEntry* SetFirstTool(CToolEntry* tool);
  bool GetToolsDeclined() const { return toolsDeclined; }
  bool SetToolsDeclined(bool declined);

  // Appends a tool built from its echo at the end of the list; returns it.
  CToolEntry* AddTool(const CountedString& toolEcho);
  // Deletes every entry, from the last back to the first; the list is then empty.
  void ClearTools();

 private:
  int windowX = -1;  // top-left corner of the last screen; -1 while none is stored
  int windowY = -1;
  CountedString productName;
  CountedString screenTitle;
  CountedString screenSubtitle;
  CToolEntry* firstTool = nullptr;
  bool toolsDeclined = false;
};
