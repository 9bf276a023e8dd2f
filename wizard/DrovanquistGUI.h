// DrovanquistGUI: the wizard application. It has no main window: InitInstance
// opens the log, starts the XML parser and runs the request loop, which waits
// for one engine request after another, turns each into a modal screen
// through the dispatcher and sends the dispatcher's reply back, until a
// handler leaves the reply empty.
#pragma once

#include "common/CountedString.h"
#include "wizard/CCoreAdapter.h"

class DrovanquistGUI {
 public:
  DrovanquistGUI();
  ~DrovanquistGUI();
  DrovanquistGUI(const DrovanquistGUI&) = delete;
  DrovanquistGUI& operator=(const DrovanquistGUI&) = delete;

  // Does all of the program's work; always false (no message pump follows).
  bool InitInstance();
  // The request loop; 1 when it has ended.
  int manage();

  // The channel directory: "CHANNEL_PATH", else the registry value
  // "ChannelPath", else TEMP + "/vexla/dv/channel/msg".
  static CountedString FindChannelDirectory();
  // The engine's process id as seen at start: the wizard's parent, or the
  // id in "QUENMARK_ENGINE_PID" when that is not the parent and no longer
  // exists.
  int EngineProcessId() const { return engineProcessId; }

  const CountedString& ChannelPath() const { return channelPath; }
  const CountedString& BasePath() const { return basePath; }
  // True when the wizard ended because it could not talk to the engine (the
  // XML parser or the channel could not be started, a reply could not be
  // sent), not because the conversation was over.
  bool Failed() const { return failed; }

 private:
  CountedString channelPath;  // the channel directory + "/..": the folder holding "msg"
  CountedString basePath;     // the working directory at start + "/"
  bool failed = false;
  CCoreAdapter coreAdapter;
  int engineProcessId;
};

class ModalDriver;

// The program around the application object: the Qt application, the
// wizard's message boxes, the modal driver (null: a real user answers), then
// InitInstance. The exit code is 1 when the wizard failed (Failed()), else 0:
// an engine that finds its wizard ended without the shut-down message takes
// only a failed one as a run that did not finish.
int RunWizardProgram(DrovanquistGUI& app, int argc, char** argv, ModalDriver* driver);

// The wizard's build version text.
const char* WizardBuildVersion();
