#include "engine/DrovanquistCore.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "engine/CSystemHandlerWin.h"
#include "engine/EngineVersion.h"
#include "platform/Console.h"
#include "platform/DirectoryTree.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/PrivateFolder.h"
#include "platform/MachineState.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/TempDirectory.h"
#include "platform/ThisProcess.h"

namespace {

const char* const kHelpForms[] = {"-h", "-H", "--help", "--Help", "-?", "/h", "/H", "/help", "/Help", "/?"};
const char* const kBuildVersionForms[] = {"-b", "-B", "--buildversion", "--Buildversion",
                                          "/b", "/B", "/buildversion", "/Buildversion"};
const char* const kVersionForms[] = {"-v", "-V", "--version", "--Version", "/v", "/V", "/version", "/Version"};
const char* const kSilentForms[] = {"-s", "-S", "--silent", "--Silent", "/s", "/S", "/silent", "/Silent"};
const char* const kRecordForms[] = {"-d", "-D", "--duplicate", "--Duplicate", "-r", "-R", "--record", "--Record",
                                    "/d", "/D", "/duplicate", "/Duplicate", "/r", "/R", "/record", "/Record"};

const char kUsageText[] =
    "Usage: pranzel.exe [OPTION]\n\n"
    "    -h, --help, -?          print this screen\n"
    "    -b, --buildversion      print build version\n"
    "    -v, --version           print version information\n"
    "    -s, --silent [FILE]     run install silently, with setings in the optional\n"
    "                            configuration file. If file is not provided,\n"
    "                            the default file is SilentInstallConfigFile.xml.\n"
    "\n\n"
    "    / versions of the options are acceptable, e.g. /h or /help, \n"
    "    as well as uppercased versions, e.g. /H or /Help.\n\n";

const char kRefusalText[] = "\r\nPlease run Setup.exe.  Press Enter to exit.\r\n";
const char kAlreadyRunningText[] =
    "Another setup is already running. Finish or close it first, then start setup again.\n";
const char kBothModesWarning[] = "WARNING: using --silent and --duplicate (--record) options together.\n";

template <std::size_t N>
bool IsOneOf(const CountedString& arg, const char* const (&forms)[N]) {
  for (const char* form : forms)
    if (arg == form) return true;
  return false;
}

void Print(const CountedString& text) { platform::ConsoleWrite(std::string(text.CStr(), text.length)); }

// "CHANNEL_INSTALLDIR" without leading and trailing blanks and tabs; "." when that is empty.
CountedString InstallDirectory() {
  CountedString dir(platform::GetEnvOr("CHANNEL_INSTALLDIR").c_str());
  dir.TrimLeft('\0');
  dir.TrimRight('\0');
  if (dir.length == 0) dir = ".";
  return dir;
}

// The folders below TEMP that lead to the channel folder, which holds the
// message folder and the run lock.
const char* const kChannelLevels[] = {"vexla", "dv", "channel"};

CountedString RunLockFile(const CountedString& channelFolder) {
  return channelFolder + "/" + DrovanquistCore::kRunLockFileName;
}

// True when another engine's run holds the run lock at this moment. Nothing is
// created: a lock file that is not there is held by nobody.
bool AnotherRunIsUnderway() {
  CountedString path(platform::TempDirectory().c_str());
  if (path.length == 0) return false;
  for (const char* level : kChannelLevels) path = path + "/" + level;
  const CountedString lockFile = RunLockFile(path);
  if (!platform::PathExists(lockFile.CStr())) return false;
  const platform::FileLock probe(lockFile.CStr(), platform::FileLock::Mode::Exclusive,
                                 platform::FileLock::Wait::TryOnly);
  return probe.HeldElsewhere();
}

// The engine's log replaces whatever the global log was opened on before.
// While another run is underway, its log is the one in use: this start adds
// its lines to it rather than moving it aside (a start refused for that run
// would otherwise push the running engine's first lines into ".prev", and the
// next refused start would delete them). The run lock comes only once the
// channel folder is set up, so an engine also holds "dvcore.log.lock" beside
// its log from this moment until it ends: a start while another engine starts
// adds its lines too, where it moved that engine's new log aside and deleted
// the one kept from the run before.
void OpenEngineLog() {
  const CountedString path = InstallDirectory() + "\\" + "WorkArea/dvcore.log";
  static std::unique_ptr<platform::FileLock> logInUse;
  logInUse.reset();  // an earlier start of this process is no other engine
  logInUse = std::make_unique<platform::FileLock>(platform::NativePath((path + ".lock").CStr()),
                                                  platform::FileLock::Mode::Exclusive,
                                                  platform::FileLock::Wait::TryOnly);
  globalLog.Open(path, 1000, !logInUse->HeldElsewhere() && !AnotherRunIsUnderway());
  globalLog.WriteLine("Drovanquist Core Log Start", true);
  globalLog.WriteLine("\r\n### DrovanquistCore::Main", true);
}

void PrintVersion() {
  Print(CountedString(" dvcore version ") + engineversion::VersionText() + "\n");
  Print(CountedString("built ") + engineversion::BuildTimeStamp() + " by " + engineversion::BuilderName() + " on " +
        engineversion::BuildPlatform() + "\n");
  Print("Part of the Trelliswing\n");
}

// A value that is always taken: the next argument whatever it begins with,
// empty when there is none.
CountedString TakeValue(int argc, char** argv, int* index) {
  if (*index + 1 >= argc) return CountedString();
  return CountedString(argv[++*index]);
}

// A "/" form of an option. Here "/" also begins every absolute path, so an
// argument that begins with it is an option only when it is one of these.
bool IsSlashOption(const CountedString& arg) {
  return arg.length > 0 && arg.CStr()[0] == '/' &&
         (IsOneOf(arg, kHelpForms) || IsOneOf(arg, kBuildVersionForms) || IsOneOf(arg, kVersionForms) ||
          IsOneOf(arg, kSilentForms) || IsOneOf(arg, kRecordForms));
}

// An optional FILE: the next argument unless it is missing or is an option
// ("-" begins one; "/" only in an option's own slash forms).
CountedString TakeOptionalFile(int argc, char** argv, int* index) {
  if (*index + 1 >= argc) return CountedString();
  const char* next = argv[*index + 1];
  if (next == nullptr || next[0] == '-' || IsSlashOption(next)) return CountedString();
  ++*index;
  return CountedString(next);
}

// The first line of the install-version file without trailing line ends; the
// version text when the file is missing or cannot be read.
CountedString InstallVersion() {
  CountedString file = InstallDirectory() + "\\" + "Bin/drovanquist.ver";
  std::string content;
  if (!platform::ReadWholeFile(platform::NativePath(file.CStr()), &content)) return engineversion::VersionText();
  CountedString version;
  version.AssignLine(content.c_str());
  version.TrimRight('\n');
  version.TrimRight('\r');
  return version;
}

const char* OnOff(bool flag) { return flag ? "on" : "off"; }

}  // namespace

const char* const DrovanquistCore::kLogBaseVariable = "QUENMARK_LOG_BASE";
const char* const DrovanquistCore::kChannelKey = "SOFTWARE\\Vexla Corporation\\Channel";
const char* const DrovanquistCore::kChannelValue = "ChannelPath";
const char* const DrovanquistCore::kChannelPathVariable = "CHANNEL_PATH";
const char* const DrovanquistCore::kRunLockFileName = "pranzel.lock";

DrovanquistCore::DrovanquistCore()
    : hasTools(false),
      rovovozLogOpen(false),
      firstScreenPending(true),
      toolToSave(false),
      silentMode(false),
      recordMode(false) {
  // Message boxes reach the engine's log as well as the console.
  platform::SetMessageBoxLogger([](const std::string& line) { globalLog.WriteLine(line.c_str(), true); });
  logFolder = logBaseFolder();
  systemHandler = std::make_unique<CSystemHandlerWin>();
  // A log base shared by every user (such as /tmp) may hold another user's
  // "Logs": a saved state of theirs must not steer this run, nor a link of
  // theirs lead this run's log lines into another file.
  const bool ownLogFolder = prepareLogFolder();
  stateHandler.SetStateDirectory(logFolder, ownLogFolder);
  openRovovozLog(ownLogFolder);
  rovovozLog.Write("Start ", true);
}

DrovanquistCore::~DrovanquistCore() { rovovozLog.WriteLine("End ", true); }

CountedString DrovanquistCore::logBaseFolder() {
  const std::string named = platform::GetEnvOr(kLogBaseVariable);
  if (!named.empty()) return CountedString(named.c_str());
  const std::string root = platform::MachineStateRoot();
  if (!root.empty()) {
    const std::string folder = platform::JoinPath(root, "engine");
    if (platform::CreateDirectories(folder)) return CountedString(folder.c_str());
  }
  return CountedString(".");
}

bool DrovanquistCore::prepareLogFolder() {
  logFolder += "/Logs";
  return ensureFolderLevel(logFolder);
}

void DrovanquistCore::openRovovozLog(bool ownFolder) {
  logFolder += "/rovovoz.log";
  // A log that cannot be opened leaves the engine running without it.
  rovovozLogOpen = ownFolder && rovovozLog.Open(logFolder, 0, false) == 1;
}

DrovanquistCore& DrovanquistCore::getInstance() {
  static DrovanquistCore instance;
  return instance;
}

int DrovanquistCore::main(int argc, char** argv) {
  OpenEngineLog();
  DrovanquistCore& core = getInstance();
  bool textUiMode = false;
  bool launchPermitted = false;
  int exitCode = 0;
  if (!core.readOptions(argc, argv, &textUiMode, &launchPermitted, &exitCode)) return exitCode;

  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  if (core.silentMode && !textUiMode) {
    core.takeProgramLocation(argv0);
    return core.runSilent();
  }
  if (!launchPermitted) {
    Print(kRefusalText);
    platform::ConsoleReadChar();
    return 1;
  }
  core.takeProgramLocation(argv0);
  const int result = core.work(textUiMode);
  globalLog.WriteLine("\r\nDrovanquistCore::main() - Shuttingdown : " + CountedString(result), true);
  return result;
}

int DrovanquistCore::printBuildVersion() {
  Print("Drovanquist Core\n");
  Print("Install Version : " + InstallVersion() + " \n");
  Print(CountedString("(Build : ") + engineversion::VersionText() + ") \n");
  return 0;
}

bool DrovanquistCore::readOptions(int argc, char** argv, bool* textUiMode, bool* launchPermitted, int* exitCode) {
  for (int i = 1; i < argc; ++i) {
    CountedString arg(argv[i]);
    globalLog.WriteLine("DrovanquistCore::main() - Checking args: " + arg, true);
    if (IsOneOf(arg, kHelpForms)) {
      Print(kUsageText);
      *exitCode = 0;
      return false;
    }
    if (IsOneOf(arg, kBuildVersionForms)) {
      *exitCode = printBuildVersion();
      return false;
    }
    if (IsOneOf(arg, kVersionForms)) {
      PrintVersion();
      *exitCode = 0;
      return false;
    }
    if (arg == "--architecture") {
      architectureOption = TakeValue(argc, argv, &i);
    } else if (arg == "-t") {
      *textUiMode = true;
    } else if (arg == "--launch") {
      *launchPermitted = true;
    } else if (arg == "--dvtui") {
      textUiPathOption = TakeValue(argc, argv, &i);
    } else if (IsOneOf(arg, kSilentForms)) {
      takeSilentOption(argc, argv, &i);
    } else if (IsOneOf(arg, kRecordForms)) {
      takeRecordOption(argc, argv, &i);
    } else {
      // Printed as plain text: the argument is never a format.
      Print("ERROR: wrong argument: " + arg + "!\n");
      *exitCode = 1;
      return false;
    }
  }
  return true;
}

void DrovanquistCore::takeSilentOption(int argc, char** argv, int* index) {
  if (silentMode) Print("WARNING: --silent option was already used on the command line!\n");
  silentFile = TakeOptionalFile(argc, argv, index);
  silentMode = true;
  if (recordMode) Print(kBothModesWarning);
}

void DrovanquistCore::takeRecordOption(int argc, char** argv, int* index) {
  recordFile = TakeOptionalFile(argc, argv, index);
  recordMode = true;
  if (silentMode) Print(kBothModesWarning);
}

void DrovanquistCore::takeProgramLocation(const char* argv0) {
  // The last field of argv[0]; "/" separates folders here as "\\" does on Windows.
  CountedString whole(platform::NativePath(argv0 != nullptr ? argv0 : "").c_str());
  whole.Token(programFileName, "/", -1);
  programFileName.TrimLeft('\0');
  programFileName.TrimRight('\0');
  programFileName.TrimLeft('/');
  programFileName.TrimRight('/');
  if (programFileName.length == 0) programFileName = whole;
  // The engine's own file, not argv[0]: a program started through PATH, or
  // from a folder whose name repeats the file name, still finds its medium.
  const std::string ownPath = platform::ProgramPath();
  setMediaDirectory(ownPath.empty() ? whole : CountedString(ownPath.c_str()));
}

int DrovanquistCore::setMediaDirectory(CountedString programPath) {
  int cut = -1;
  for (int i = 0; i < programPath.length; ++i)
    if (programPath.CStr()[i] == '/' || programPath.CStr()[i] == '\\') cut = i;
  CountedString folder;
  if (cut >= 0) folder = programPath.SubString(0, cut);
  mediaDirectory = folder + "..\\";
  return 1;
}

bool DrovanquistCore::ensureFolderLevel(const CountedString& path) {
  // An empty path is neither a folder nor made into one.
  if (!platform::IsDirectory(path.CStr())) {
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to find path : " + path, true);
    if (platform::CreatePrivateFolder(path.CStr())) return true;
    // Another engine started at the same moment may have made it meanwhile:
    // then it is checked as any level that was there already.
    if (!platform::IsDirectory(path.CStr())) {
      globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to create path : " + path, true);
      return false;
    }
  }
  // TEMP may be shared by every user: a level that someone else made, or may
  // write into, could carry their messages into this run.
  std::string reason;
  if (platform::IsPrivateFolder(path.CStr(), &reason)) return true;
  globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Refused path : " + path + " (" + reason.c_str() + ")",
                      true);
  return false;
}

bool DrovanquistCore::renewMessageFolder(const CountedString& path) {
  if (platform::PathExists(path.CStr())) {
    // A folder that still holds messages of an earlier run must never be
    // used: the wizard would read stale requests.
    if (removeDirectory(path) != 0) {
      globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to empty path : " + path, true);
      return false;
    }
  } else {
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to find path : " + path, true);
  }
  if (platform::CreatePrivateFolder(path.CStr()) && platform::ListDirectory(path.CStr(), "*").empty()) return true;
  globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to create path : " + path, true);
  return false;
}

int DrovanquistCore::setupTempPath() {
  try {
    const CountedString temp(platform::TempDirectory().c_str());
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Temp directory: " + temp, true);
    if (temp.length == 0) {
      globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to find path : " + temp, true);
      return kTempLevel1Failed;
    }
    const int failures[] = {kTempLevel1Failed, kTempLevel2Failed, kTempLevel3Failed};
    CountedString path = temp;
    for (int i = 0; i < 3; ++i) {
      path = path + "/" + kChannelLevels[i];
      if (!ensureFolderLevel(path)) return failures[i];
    }
    // One run at a time owns the message folder, the published channel path
    // and the saved state: the lock comes before any of them is touched.
    const int locked = takeRunLock(path);
    if (locked != 1) return locked;
    path += "/msg";
    if (!renewMessageFolder(path)) return kTempLevel4Failed;

    channelDirectory = path;
    addTempPathToRegistry();
    // The wizard, started later by this process, inherits it.
    platform::SetEnv(kChannelPathVariable, channelDirectory.CStr());
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - " + channelDirectory, true);
    return 1;
  } catch (...) {
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed on exception", true);
    return kTempException;
  }
}

int DrovanquistCore::takeRunLock(const CountedString& channelFolder) {
  const CountedString lockFile = RunLockFile(channelFolder);
  if (runLock && runLockFile == lockFile) return 1;
  auto lock = std::make_unique<platform::FileLock>(lockFile.CStr(), platform::FileLock::Mode::Exclusive,
                                                   platform::FileLock::Wait::TryOnly);
  if (lock->HeldElsewhere()) {
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Another setup is already running (" + lockFile +
                            " is locked): this one ends and changes nothing",
                        true);
    Print(kAlreadyRunningText);
    return kSetupAlreadyRunning;
  }
  if (!lock->IsLocked()) {
    globalLog.WriteLine("\r\nDrovanquistCore::setupTempPath() - Failed to lock path : " + lockFile + " (" +
                            lock->Error().c_str() + ")",
                        true);
    return kTempLevel3Failed;
  }
  runLock = std::move(lock);
  runLockFile = lockFile;
  return 1;
}

int DrovanquistCore::removeDirectory(CountedString path) {
  std::string reason;
  if (platform::DeleteDirectoryTree(platform::NativePath(path.CStr()), &reason)) return 0;
  globalLog.WriteLine("\r\nDrovanquistCore::removeDirectory() - " + CountedString(reason.c_str()), true);
  return -1;
}

int DrovanquistCore::addTempPathToRegistry() {
  try {
    platform::RegistryKey key;
    long code = key.Create(platform::RegistryHive::LocalMachine, kChannelKey);
    if (code == platform::registry_error::kSuccess) code = key.SetString(kChannelValue, channelDirectory.CStr());
    if (code != platform::registry_error::kSuccess) {
      globalLog.WriteLine("\r\nDrovanquistCore::addTempPathToRegistry(): Error - " + CountedString(static_cast<int>(code)) + ":" +
                              platform::RegistryErrorText(code).c_str(),
                          true);
    }
    return 0;
  } catch (...) {
    globalLog.WriteLine("\r\nDrovanquistCore::addTempPathToRegistry(): Error - ", true);
    return -21;
  }
}

int DrovanquistCore::sendInitializeUI() {
  // A user interface started without its first request would wait for ever.
  if (!trySend(uimsg::kInitializeUI, " <Request name=\"InitializeUI\" type=\"DvUiCommunication\"> </Request>")) {
    // No wizard comes up to say so: the person who started setup reads it here.
    Print("Setup cannot start: its message channel cannot be opened; the medium's channel configuration "
          "\"dvapp.config\" may be missing or damaged.\n");
    return kRequestNotSent;
  }
  return uiAdapter.startUI(silentMode, silentFile, recordMode, recordFile, textUiPathOption);
}

int DrovanquistCore::work(bool textUiMode) {
  logRunSettings(textUiMode);
  const int prepared = prepareInteractiveRun(textUiMode);
  if (prepared < 0) return prepared;
  const int started = startUserInterface();
  if (started < 0) return started;
  return requestLoop();
}

void DrovanquistCore::logRunSettings(bool textUiMode) {
  globalLog.WriteLine(CountedString("\r\nDrovanquistCore::work() - Settings : text UI ") + OnOff(textUiMode) +
                          ", silent " + OnOff(silentMode) + " file \"" + silentFile + "\", record " +
                          OnOff(recordMode) + " file \"" + recordFile + "\", architecture \"" + architectureOption +
                          "\", dvtui \"" + textUiPathOption + "\", program \"" + programFileName +
                          "\", media directory \"" + mediaDirectory + "\"",
                      true);
}

int DrovanquistCore::prepareInteractiveRun(bool textUiMode) {
  // Without a fresh channel directory the wizard could read stale requests or
  // none at all: the run stops here.
  const int channel = setupTempPath();
  if (channel < 0) {
    globalLog.WriteLine("\r\nDrovanquistCore::work() - No channel directory : " + CountedString(channel), true);
    // The log may be out of reach as well (a user who may write neither the
    // temporary folder nor the machine's): the console says why nothing starts.
    if (channel != kSetupAlreadyRunning) {
      Print(CountedString("Setup cannot start: its channel folder below the temporary folder \"") +
            platform::TempDirectory().c_str() + "\" cannot be made or is not this user's own (" +
            CountedString(channel) + ").\n");
    }
    return channel;
  }
  messageMap.setUiMode(textUiMode);
  uiAdapter.Init(textUiMode, mediaDirectory, channelDirectory);
  readMediaconfigFile();
  return 1;
}

int DrovanquistCore::startUserInterface() {
  if (!stateHandler.HasState()) return sendInitializeUI();
  CountedString detail;
  const int loaded = stateHandler.LoadState(detail);
  const int started = sendInitializeUI();
  globalLog.WriteLine("\r\nDrovanquistCore::work() - Saved state loaded : " + CountedString(loaded), true);
  // Also when the user interface could not be started: the state file goes.
  try {
    resumeSavedState();
  } catch (const RequestNotSent&) {
    return started < 0 ? started : kRequestNotSent;
  }
  return started;
}
