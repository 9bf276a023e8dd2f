// The saved state: "StateDetail.info" in the engine's Logs folder names the
// screen to come back to when setup starts again after an installer restarted
// the machine. Written before an installer runs, removed after it.
//
// The wake state and the detail are escaped when they are written and come
// back unchanged through the parser (line breaks as the parser gives them, "\n").
// A state file that cannot be read or parsed, or that names a wake state the
// engine does not know, is deleted when it is loaded: setup then starts afresh.
#pragma once

#include "common/CountedString.h"
#include "common/DomHelper.h"

class CStateHandler {
 public:
  static const char* const kStateFileName;      // "StateDetail.info"
  static const char* const kToolWakeState;      // "ToolDisplay": resume at the tool screen
  static const char* const kProductWakeState;   // "ProductDisplay": resume at the finish screen

  CStateHandler();
  ~CStateHandler();
  CStateHandler(const CStateHandler&) = delete;
  CStateHandler& operator=(const CStateHandler&) = delete;

  static bool IsKnownWakeState(const CountedString& state);

  // usable false: a folder that is not this user's own (another user made it,
  // or may write into it); no state file there is read, written or deleted.
  void SetStateDirectory(const CountedString& folder, bool usable = true);
  // The state file's path: the state directory + "\\" + "StateDetail.info", in
  // the platform's form.
  CountedString StateFilePath() const;
  // True when there is an entry at the state file's path.
  bool HasState() const;
  void SetWakeupState(const CountedString& value);
  // Writes the state file from the wake state and this detail: 0 written, -1 not.
  int SaveState(const CountedString& detail);
  // Deletes the state file; a missing file changes nothing. Returns 0.
  int RemoveStateFile();
  // Loads the state file: 0 loaded (detail = the saved detail with the line
  // breaks around it); -1 no file, or a file that could not be read, parsed or
  // named an unknown wake state (such a file is deleted).
  int LoadState(CountedString& detail);
  // The wake state; loads the file first when it has not been loaded. Returns 0.
  int GetWakeupState(CountedString& value);
  // value = the value of the first child node of the loaded document's first
  // element with that name: 0 found; -1 nothing loaded; -2 no such element;
  // -3 the element has no child node; -4 an exception.
  int GetTagValue(const CountedString& tagName, CountedString& value);

 private:
  CountedString DetailOf(const xercesc::DOMElement* element);
  void DiscardUnusableFile(const char* reason);

  CountedString wakeupState;
  CountedString stateDetail;
  CountedString stateDirectory;
  bool stateDirectoryUsable = true;
  CountedString stateText;
  DomHelper stateDom;
  bool stateLoaded;
};
