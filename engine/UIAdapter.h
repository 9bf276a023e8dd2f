// UIAdapter: the engine's end of the conversation with the user interface.
// It opens the engine's end of the message channel as the channel's
// application server, wraps each request into a channel message addressed to
// the user-interface program, waits for the next reply, and starts the
// user-interface program: the wizard "brimlake", or with "-t" the text-mode
// program "dvtui", which speaks the same conversation under another name.
#pragma once

#include <string>
#include <vector>

#include "common/ChannelPortal.h"
#include "common/CountedString.h"
#include "platform/Process.h"

class UIAdapter {
 public:
  static const char* const kGuiProgram;   // "brimlake"
  static const char* const kTextProgram;  // "dvtui"
  static const char* const kGuiTarget;    // "DrovanquistGUI"
  static const char* const kTextTarget;   // "DrovanquistTUI"
  static const char* const kMediaUiFolder;  // "rovovoz/"
  static const char* const kMissingCaption;  // "Install cannot continue"
  // The name AwaitResult gives when the started user interface has ended
  // without a message waiting: the request loop ends as on the wizard's own
  // shut-down message.
  static const char* const kShutdownName;  // "UIShutdownInput"

  static constexpr int kInitialBufferLength = 8192;
  static constexpr int kPollMilliseconds = 100;
  // AwaitResult: the user interface has ended and no message waits.
  static constexpr int kUserInterfaceEnded = 0;

  UIAdapter();
  ~UIAdapter();
  UIAdapter(const UIAdapter&) = delete;
  UIAdapter& operator=(const UIAdapter&) = delete;

  // Opens the engine's end of the channel below channelDirectory (the message
  // folder): 1 open, -1 the channel refused its configuration.
  int Init(bool textUiMode, CountedString mediaDirectory, CountedString channelDirectory);
  // Wraps one UI message and sends it to the user interface; the channel's
  // result (1 sent, negative on failure).
  int Send(CountedString body);
  // 0 when the path is not empty and names an entry, -1 otherwise (logged).
  int checkFileExists(CountedString path);
  // Starts the user-interface program without waiting for it: 0 started, -1
  // its file is missing (after a message box) or it cannot be started.
  // textUiPathOption is not used.
  int startUI(bool silentMode, CountedString silentFile, bool recordMode, CountedString recordFile,
              CountedString textUiPathOption);
  // Waits for the next message (100 ms poll): 1 a UI message (message = the
  // whole text, name = its name); -1 a text without Response or Request; the
  // received size (above 1) for any other text; kUserInterfaceEnded when the
  // program that startUI started has ended and nothing waits (name =
  // kShutdownName, message empty). Outputs are untouched for -1 and sizes.
  int AwaitResult(CountedString& message, CountedString& name);

  // The argument vector startUI starts: the program as found, then
  // "--dvpath" and the channel root in text mode, then "--silent" and
  // "--duplicate" with their files.
  std::vector<std::string> userInterfaceArguments(const CountedString& program, bool silentMode,
                                                  const CountedString& silentFile, bool recordMode,
                                                  const CountedString& recordFile) const;
  // The channel configuration text that Init hands to the channel.
  CountedString channelConfiguration() const;
  // The id of the started user-interface process; 0 before a start.
  int userInterfaceProcessId() const { return userInterface.IsStarted() ? userInterface.Id() : 0; }
  // The exit code of the user interface that AwaitResult found ended with no
  // message waiting (128 + the signal when a signal ended it); 0 before.
  int endedUserInterfaceExitCode() const { return endedExitCode; }
  int getReceiveBufferLength() const { return receiveBufferLength; }
  const CountedString& getChannelRoot() const { return channelRoot; }

 private:
  // The candidate that exists, or the empty text when neither does.
  CountedString findUserInterface(const char* fileName);
  // Parses a received text: 1 with the outputs set, -1 neither Response nor
  // Request, size when it is no UI message.
  int takeMessage(int size, CountedString& message, CountedString& name);

  ChannelPortal channelPortal;
  CountedString mediaDirectory;
  CountedString channelRoot;
  int receiveBufferLength;
  std::vector<char> receiveBuffer;
  bool textUiMode;
  // The started user interface, kept so that a wait on a program that has
  // ended does not last for ever.
  platform::Process userInterface;
  int endedExitCode = 0;
};
