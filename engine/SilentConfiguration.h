// SilentConfiguration: builds the install list of the unattended run. The
// tools of the first product of the media configuration that suit the machine
// become the candidates; a silent configuration file then selects some of them
// by DisplayName and may give each its own installer command.
#pragma once

#include <vector>

#include "common/CountedString.h"
#include "engine/InstallListEntry.h"

class SilentConfiguration {
 public:
  static constexpr int kDone = 0;
  static constexpr int kMediaConfigurationFailed = -1;  // not parsable, no Product, or another error outside the tools
  static constexpr int kToolFailed = -2;                // an error while a tool element was read
  static constexpr int kSilentFileNotWellFormed = -12;
  static constexpr int kSilentFileNamesNoTool = -13;  // used by the engine: no Tool with a DisplayName selects anything

  // Appends the tools of the first Product that suit currentArchitecture, in
  // document order. Save-type tools (type "Save") are left out: an unattended
  // run has no folder to save them to. What was appended before a failure stays.
  // leftOut, when given, receives the DisplayNames of the first Product's tools
  // that were left out (save-type, or not for this architecture).
  static int ReadTools(const CountedString& mediaConfigText, const CountedString& currentArchitecture,
                       std::vector<InstallListEntry>& list, std::vector<CountedString>* leftOut = nullptr);

  // Marks the entries that the silent configuration text names: each Tool
  // element at any depth selects the first entry whose displayName equals its
  // DisplayName exactly, and its Installer, when not empty, replaces the
  // entry's command. kSilentFileNotWellFormed when the text does not parse.
  // problem, when given, receives the parser's account of a text that does not parse.
  // unmatched, when given, receives each DisplayName (not empty) that matched
  // no entry, in document order.
  static int ApplySelection(const CountedString& silentText, std::vector<InstallListEntry>& list,
                            CountedString* problem = nullptr, std::vector<CountedString>* unmatched = nullptr);

  // True when the text holds nothing but blanks, tabs and line ends.
  static bool IsBlank(const CountedString& text);
};
