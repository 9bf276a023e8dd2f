// DrovanquistCore: the setup engine, one object per process. It owns every
// other engine component, holds the state of the conversation with the wizard
// and the settings read from the command line. DrovanquistCore::main is the
// engine's start-up.
#pragma once

#include <memory>
#include <vector>

#include "common/CountedString.h"
#include "common/LogFile.h"
#include "engine/CErrorMessages.h"
#include "engine/CInstallHandler.h"
#include "engine/CMessageMap.h"
#include "engine/CStateHandler.h"
#include "engine/CSystemHandler.h"
#include "engine/UIAdapter.h"
#include "engine/InstallListEntry.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"

class DrovanquistCore {
 public:
  // The environment variable that names the folder under which the engine
  // keeps its "Logs" folder; see logBaseFolder.
  static const char* const kLogBaseVariable;  // "QUENMARK_LOG_BASE"
  // The channel's registry key (under the machine hive) and value, and the
  // environment variable that hands the channel directory to the wizard.
  static const char* const kChannelKey;           // "SOFTWARE\\Vexla Corporation\\Channel"
  static const char* const kChannelValue;         // "ChannelPath"
  static const char* const kChannelPathVariable;  // "CHANNEL_PATH"

  // Results of setupTempPath besides 1 (done).
  static constexpr int kTempLevel1Failed = -21;  // "vexla"
  static constexpr int kTempLevel2Failed = -22;  // "dv"
  static constexpr int kTempLevel3Failed = -23;  // "channel"
  static constexpr int kTempLevel4Failed = -24;  // "msg": cannot be emptied or made
  static constexpr int kTempException = -1;
  // setupTempPath: another engine's run of this user holds the channel
  // directory (its lock file in the third level), so this one touched
  // nothing that run uses (message folder, channel path, saved state) and
  // ends. A setup started twice must not take the first one's messages or
  // its saved state.
  static constexpr int kSetupAlreadyRunning = -25;
  // The run lock's file in the channel directory's third level ("channel").
  static const char* const kRunLockFileName;  // "pranzel.lock"
  // work: a request could not be sent to the user interface, so no answer
  // can come; the run ends.
  static constexpr int kRequestNotSent = -2;
  // work: the user interface ended with a failure (an exit code other than
  // 0, or a signal) without its shut-down message, as when it cannot open
  // its screens: the code of a user interface that cannot be started.
  static constexpr int kUserInterfaceFailed = -1;

  // The one engine object, built on the first call and destroyed by the
  // runtime's exit processing after main has returned.
  static DrovanquistCore& getInstance();

  // The start-up: opens the engine log, reads the options and takes the road
  // they choose; the result is the process exit code (a Windows code).
  static int main(int argc, char** argv);
  // Prints the build-version block; returns 0.
  static int printBuildVersion();

  // The folder under which the engine keeps its "Logs" folder: the value of
  // QUENMARK_LOG_BASE when it is set and not empty, else "engine" under the
  // machine-state root (made when missing), else the current directory ".".
  // Never empty.
  static CountedString logBaseFolder();

  // mediaDirectory = the program path up to and including its last separator
  // ("/" or "\\"; nothing when it has none), followed by "..\\": the parent
  // of the engine's folder. Returns 1.
  int setMediaDirectory(CountedString programPath);

  // Makes the channel directory anew (TEMP/vexla/dv/channel/msg, the last
  // level emptied by deleting and re-creating it) and publishes it in the
  // registry and in CHANNEL_PATH. Before the message folder is touched it
  // takes the run lock, which the engine then keeps until it ends. 1 done;
  // kTempLevel1Failed ... 4 when a level cannot be made (the third also when
  // its lock file cannot be locked, the fourth when the message folder cannot
  // be emptied); kSetupAlreadyRunning when another run holds the lock (the
  // refusal is logged and printed); kTempException.
  int setupTempPath();
  // Deletes a directory tree without following links: 0 done, -1 not.
  int removeDirectory(CountedString path);
  // Writes channelDirectory to the registry value "ChannelPath". 0, also when
  // the registry refused (logged with the system's error text); -21 on an exception.
  int addTempPathToRegistry();
  // Sends the first request ("InitializeUI") and starts the user interface;
  // the start's result (0 started, negative when it cannot be started), or
  // kRequestNotSent when the request could not be sent (nothing is started).
  int sendInitializeUI();

  // The interactive run: prepares the channel and the media configuration,
  // starts the user interface, then serves its replies. 0 after the user
  // interface shut down; the negative code of the channel directory or of
  // the user interface's start when either fails; -1 after an unexpected
  // error in the request loop; kRequestNotSent when a request could not be
  // sent; kUserInterfaceFailed when the user interface failed without
  // shutting down.
  int work(bool textUiMode);

  // Reads "mediaconfig.xml" from the current directory into mediaConfigText,
  // productList (with each product's installed state), mediaMessage and
  // finishMessagePath. 1 read; -11 the file cannot be opened; -12 it is not
  // well-formed or has no MediaMessage holding text; a product child's code
  // (-201 ... -222) or -220 for a tool when reading it failed.
  int readMediaconfigFile();
  // Appends the InstalledInfo element of the first of productCodes (separated
  // by ",") that is installed to out and returns 1; otherwise empties out and
  // returns the last check's result (3 not installed); -1 on an error. The
  // name is not read.
  int getInstalledInfoTag(CountedString name, CountedString productCodes, CountedString expectedVersion,
                          CountedString& out);

  // Product display and selection.
  // out = ProductDisplay: the welcome screen, or with finish the finish screen
  // (with the custom finish text when there is one). Returns 1.
  int generateProductDisplayMsg(CountedString& out, bool finish);
  // Reads the product chosen in the ProductSelection in messageText: its
  // CodeName, looked up in the media configuration. 1 selected; -11 no
  // product in the reply; -13 a code name the media configuration does not
  // know (or none); -23 the CodeName could not be read; -12 any other error.
  // Nothing changes unless the result is 1.
  int processProductSelection();
  // out = ProductInstallationStart for the ProductSelection in messageText.
  // 1; -2 a child of its Product failed; -1 any other error (out empty).
  int generateProdInstallMsg(CountedString& out);

  // Tool display, selection and installation requests.
  // Rebuilds toolList and hasTools for the selected product (every product
  // in a resumed run). 0; -1 "mediaconfig.xml" is gone from the current
  // folder (nothing changes); the codes of ToolList::Build.
  int productHasTools();
  // out = ToolDisplay with a freshly built tool list. Returns 1.
  int generateToolDisplayMsg(CountedString& out);
  // ToolDisplay with the tool list as productHasTools left it and the screen
  // text chosen by textKey (the last reply's name).
  CountedString toolDisplayOfCurrentList(const CountedString& textKey);
  // Reads the tool chosen in the ToolSelection in messageText: its CodeName,
  // looked up among the listed products' tools in the media configuration, and
  // the chosen save folder. 1 selected; -46 a code name the media
  // configuration does not know (or none); the read codes of
  // ReplyReader::ToolChoice. The tool's values are reset first in every case;
  // the save folder stays when the reply names none.
  int processToolSelection();
  // out = ToolInstallationStart for the ToolSelection in messageText. 1; -3 a
  // child of a Tool failed; -2 another child failed; -1 any other error (out empty).
  int generateToolInstallMsg(CountedString& out);

  // Continues at the screen that the saved state names ("ProductDisplay": the
  // finish screen, or LaunchError when the product it names is not installed
  // at its version; "ToolDisplay": the tool screen of every product); any other
  // state changes nothing. The state file is deleted in every case. Returns 0.
  int resumeSavedState();
  // True in a resumed run until a product is chosen in it: the tool list and
  // the tools that may be chosen are those of every product.
  bool listsEveryProduct() const;
  // True when the saved state names a product whose install was cut off and
  // that is not installed at its version now, or is an older engine's state
  // (naming no product) and no product of the medium is installed (logged).
  bool interruptedProductInstallFailed();

  // The media configuration, read from the current directory.
  static constexpr const char* kMediaConfigPath = "./mediaconfig.xml";

  static constexpr int kUnknownProduct = -13;
  static constexpr int kUnknownTool = -46;

  const CountedString& getMediaConfigText() const { return mediaConfigText; }
  const CountedString& getProductList() const { return productList; }
  const CountedString& getMediaMessage() const { return mediaMessage; }
  const CountedString& getFinishMessagePath() const { return finishMessagePath; }

  const CountedString& getChannelDirectory() const { return channelDirectory; }
  const CountedString& getMediaDirectory() const { return mediaDirectory; }
  // The path of "rovovoz.log" once construction is done.
  const CountedString& getRovovozLogPath() const { return logFolder; }
  bool isRovovozLogOpen() const { return rovovozLogOpen; }

  // The unattended run (DrovanquistCoreSilent.cpp): installs the suitable
  // tools of the first product, or those the silent configuration file names,
  // one after the other. The number of installs that did not end with the
  // expected version (at most 255); negative when the media configuration or
  // the named silent configuration file cannot be used; kSetupAlreadyRunning
  // when another setup runs (then nothing is installed and no log written).
  int runSilent();
  // currentArchitecture = "ZR-32", "ZR-64" or "ZR64X"; returns 0.
  int FindCurrentArchitecture();
  // Fills installList. 0 done; -1 the media configuration cannot be used; -2 a
  // tool element cannot be read; -11 the silent configuration file cannot be
  // opened; -12 it is not well-formed; -13 it names no tool (no Tool with a
  // DisplayName). Each name it gives that is no tool of the first product is
  // printed and counted in silentUnknownTools. A named silent file is read
  // also when the media configuration gives no list (-1, -2): then its
  // result (-11, -12, -13) comes first.
  int ReadSilentConfiguration();
  // Reads the named silent file and selects the entries it names (the
  // second half of ReadSilentConfiguration): 0, -11, -12 or -13.
  int ApplySilentFile(const std::vector<CountedString>& leftOut);
  // Tells what the silent file's names selected: -13 (printed) when nothing
  // and no unknown name; otherwise prints each name that matched no entry,
  // counting those that are no tool of the first product at all; 0.
  int ReportSilentNames(const CountedString& fileName, const std::vector<CountedString>& leftOut,
                        const std::vector<CountedString>& unmatched);
  // Runs the selected entries; the number of them whose result was not 0.
  int runInstallList();
  // Writes the line and a line break to the silent log (when open) and the console; returns 0.
  int printSilent(CountedString line);

  DrovanquistCore(const DrovanquistCore&) = delete;
  DrovanquistCore& operator=(const DrovanquistCore&) = delete;

 private:
  friend struct DrovanquistCoreProbe;  // the engine's tests set and read the conversation state

  DrovanquistCore();
  ~DrovanquistCore();

  // An installer command as it is started: a command of the installer
  // service's program names its package from the media root (MsiexecCommand).
  CountedString runnableInstallerCommand(const CountedString& command) const;

  // The request loop's steps. actOnMessage answers the message just received;
  // true when it was the user interface's shut-down.
  bool actOnMessage();
  // The run's result once the conversation is over: 0, or kUserInterfaceFailed
  // when the user interface ended with a failure and said nothing.
  int endOfConversation();
  void installProduct();
  void installOrSaveTool();
  // Runs the installer of the selection with the run-once value and the
  // state file standing around it; the install result.
  int runInstaller(const CountedString& wakeState, const CountedString& detail, const CountedString& codes,
                   const CountedString& version);
  // A result of 0 or more, unless the selection names product codes and none
  // of them is installed afterwards (3), or one is at an older version than
  // the selection's (1).
  bool installSucceeded(int result, CountedString codes, const CountedString& version);
  // ProductDisplay with the screen text chosen by textKey (the last reply's name).
  int productDisplay(CountedString& out, bool finish, const CountedString& textKey);
  // Removes the run-once value and the state file when it goes out of scope.
  struct ResumeMarksRemoval {
    DrovanquistCore& core;
    ~ResumeMarksRemoval();
  };
  // Raised when a request cannot be sent: the request loop ends the run.
  struct RequestNotSent {};
  // Sends one request; false (logged with the request's name) when the
  // channel did not take it.
  bool trySend(const char* name, const CountedString& request);
  // As trySend, raising RequestNotSent when the request was not sent.
  void sendRequest(const char* name, const CountedString& request);
  void sendProductDisplay(bool finish, const CountedString& textKey);
  // ToolDisplay with a freshly built tool list and the screen text chosen by textKey.
  void sendToolDisplay(const CountedString& textKey);
  // ToolDisplay with the first tool screen's text, whatever the last reply was.
  void sendFirstToolScreen();
  // After the error pause: LaunchError.
  void sendLaunchError();

  // Construction steps: the Logs folder, the state file's place, "rovovoz.log".
  // prepareLogFolder: false when the folder cannot be made or is not this
  // user's own; then neither the log nor the state file is kept there.
  bool prepareLogFolder();
  void openRovovozLog(bool ownFolder);
  // One level of the channel directory: made when missing; false when it
  // cannot be made.
  bool ensureFolderLevel(const CountedString& path);
  // The message folder: deleted with everything in it, then made anew.
  bool renewMessageFolder(const CountedString& path);
  // Takes the run lock in the channel's third level (kept while it names
  // the same folder): 1 held; kSetupAlreadyRunning when another run holds it;
  // kTempLevel3Failed when the lock file cannot be locked.
  int takeRunLock(const CountedString& channelFolder);

  // Reads argv[1] onward. False when an option ends the run; *exitCode then
  // holds the program's result.
  bool readOptions(int argc, char** argv, bool* textUiMode, bool* launchPermitted, int* exitCode);
  void takeSilentOption(int argc, char** argv, int* index);
  void takeRecordOption(int argc, char** argv, int* index);
  // programFileName from argv[0]; the media directory from the engine's own path.
  void takeProgramLocation(const char* argv0);

  // The interactive run's steps, in order. Preparation: the channel directory
  // (its failure ends the run), the screen-text mode, the channel's engine
  // end and the media configuration; 1 or the channel directory's code.
  int prepareInteractiveRun(bool textUiMode);
  // The saved state, when there is one, then the first request and the start
  // of the user interface; the start's result.
  int startUserInterface();
  // Serves the user interface's replies until it shuts down: 0 after
  // "UIShutdownInput"; -1 after an unexpected error.
  int requestLoop();
  void logRunSettings(bool textUiMode);

  // Members in the engine's declaration order.
  bool hasTools;
  bool rovovozLogOpen;
  bool firstScreenPending;
  bool toolToSave;
  CountedString messageText;
  CountedString installerCommand;
  CountedString messageName;
  CountedString previousMessageName;
  CountedString mediaMessage;
  CountedString mediaConfigText;
  CountedString waitObjectName;
  CountedString architectureOption;
  CountedString productList;
  CountedString selectedProductCodeName;
  CountedString productCodes;
  CountedString productVersion;
  CountedString toolList;
  CountedString toolCodeName;
  CountedString toolProductCodes;
  CountedString toolVersion;
  CountedString toolSavePath;
  CountedString logFolder;
  CountedString channelDirectory;
  CountedString mediaDirectory;
  CountedString programFileName;
  UIAdapter uiAdapter;
  CInstallHandler installHandler;
  CErrorMessages errorMessages;
  CMessageMap messageMap;
  LogFile rovovozLog;
  std::unique_ptr<CSystemHandler> systemHandler;
  CStateHandler stateHandler;
  bool silentMode;
  bool recordMode;
  CountedString silentFile;
  CountedString recordFile;
  CountedString textUiPathOption;
  // The unattended run's install list and its texts.
  std::vector<InstallListEntry> installList;
  // Names of the silent configuration file that are no tool of the first
  // product: each counts as an install that did not happen.
  int silentUnknownTools = 0;
  CountedString currentArchitecture;
  std::unique_ptr<platform::FileDescriptor> silentLog;  // none when it could not be opened
  CountedString finishMessagePath;  // empty at construction
  // The run lock, held from setupTempPath until the process ends (the system
  // drops it when the process dies); none before.
  std::unique_ptr<platform::FileLock> runLock;
  CountedString runLockFile;
};
