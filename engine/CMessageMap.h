// The heading text of each screen request: it depends on the screen, on the
// reply that led to it and on whether the user interface is the wizard (title,
// ":", line break, subtitle) or the text-mode program (short headings).
#pragma once

#include "common/CountedString.h"

class CMessageMap {
 public:
  CMessageMap();
  ~CMessageMap();
  CMessageMap(const CMessageMap&) = delete;
  CMessageMap& operator=(const CMessageMap&) = delete;

  // The DisplayName of the chosen product; returns 1.
  int setProductName(const CountedString& name);
  // True for the text-mode program, false for the wizard; returns 1.
  int setUiMode(bool flag);
  // out = the screen text for the screen after the reply named last, as
  // "<Message>" + text + "</Message>" when wrap is true; the empty text when no
  // row of the table matches. Returns 1.
  int GetMessageGUI(const CountedString& last, const CountedString& screen, CountedString& out, bool wrap);

 private:
  CountedString ScreenText(const CountedString& last, const CountedString& screen, bool escapeName) const;

  CountedString productName;
  bool uiMode;
};
