#include "engine/CInstallHandler.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "common/LogFile.h"
#include "common/TokenWalker.h"
#include "engine/MsiLibrary.h"
#include "platform/DebugOutput.h"
#include "platform/FileCopy.h"
#include "platform/FileRewrite.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/NamedEvent.h"
#include "platform/PathInside.h"
#include "platform/Process.h"

namespace {

// Longest program path a command line may name (Windows: MAX_PATH less its NUL).
const int kMaxProgramPath = 259;
// How often the wait for an installer's event also looks at the installer.
const int kEventPollMilliseconds = 50;

// One side of a version comparison: the first two components read as one
// decimal number, and what follows the second "." (when there is one).
struct VersionStep {
  double value = 0;
  std::string whole;     // the digits before the decimal point
  std::string fraction;  // the digits after it
  // Past the second "." of the text read, in that text (null when it has
  // none). Not a copy: copying the rest at every step made a long version
  // text take time growing with the square of its length.
  const char* rest = nullptr;
};

// The digits at pos, which moves past them.
std::string TakeDigits(const std::string& text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  return text.substr(start, pos - start);
}

// The decimal number at the start of text, as the C runtime's atof reads it
// for version texts (blanks, a sign, digits, a decimal point, digits); 0 when
// there is none. Read in the classic locale, so the decimal point is ".".
// The step receives the value and the digits on either side of the point.
double LeadingDecimal(const std::string& text, VersionStep& step) {
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  step.whole = TakeDigits(text, pos);
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    step.fraction = TakeDigits(text, pos);
  }
  if (step.whole.empty() && step.fraction.empty()) return 0;
  std::istringstream in(text.substr(start, pos - start));
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  return in.fail() ? 0 : value;
}

VersionStep TakeVersionStep(const char* text) {
  VersionStep step;
  if (text == nullptr) return step;
  const char* first = std::strchr(text, '.');
  const char* second = first == nullptr ? nullptr : std::strchr(first + 1, '.');
  if (second != nullptr) step.rest = second + 1;
  const std::string side = second == nullptr ? std::string(text) : std::string(text, second);
  step.value = LeadingDecimal(side, step);
  return step;
}

// Two runs of digits compared as whole numbers of any length: -1, 0 or 1.
int CompareWholeNumbers(const std::string& a, const std::string& b) {
  const std::size_t aStart = std::min(a.find_first_not_of('0'), a.size());
  const std::size_t bStart = std::min(b.find_first_not_of('0'), b.size());
  const std::size_t aLength = a.size() - aStart;
  const std::size_t bLength = b.size() - bStart;
  if (aLength != bLength) return aLength < bLength ? -1 : 1;
  const int order = a.compare(aStart, aLength, b, bStart, bLength);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Two steps whose decimal values are equal still name other versions when
// their components differ as numbers: 9.1 and 9.10 (minor version 1 and 10),
// or numbers too long for the decimal reading to tell apart.
int CompareComponents(const VersionStep& a, const VersionStep& b) {
  const int whole = CompareWholeNumbers(a.whole, b.whole);
  return whole != 0 ? whole : CompareWholeNumbers(a.fraction, b.fraction);
}

// The program path of a command line as the launch reads it: between the first
// double quote and the next one, or up to the first blank when it has none.
CountedString LaunchProgramPath(const CountedString& line) {
  int open = line.Find("\"", 0, true);
  if (open < 0) {
    int blank = line.Find(" ", 0, true);
    return blank < 0 ? line : line.SubString(0, blank - 1);
  }
  int close = line.Find("\"", open + 1, true);
  return close < 0 ? line.SubString(open + 1, -1) : line.SubString(open + 1, close - 1);
}

// Splits a trimmed installer command into its program path (between the
// double quotes that open it, or up to the first blank) and the rest, which
// begins at the closing quote or at that blank.
void SplitCommand(const CountedString& command, CountedString& path, CountedString& rest) {
  rest = CountedString();
  if (command.CharAt(0) == '"') {
    const int close = command.Find("\"", 1, true);
    path = close < 0 ? command.SubString(1, -1) : command.SubString(1, close - 1);
    if (close >= 0) rest = command.SubString(close, -1);
  } else {
    const int blank = command.Find(" ", 0, true);
    path = blank < 0 ? command : command.SubString(0, blank - 1);
    if (blank >= 0) rest = command.SubString(blank, -1);
  }
}

// The folder of a program path (without its last separator); empty when the
// path names no folder. "\\" and "/" both separate here.
CountedString WorkingFolderOf(const CountedString& programPath) {
  int backslash = programPath.Find("\\", -1, true);
  int slash = programPath.Find("/", -1, true);
  int last = backslash > slash ? backslash : slash;
  return last <= 0 ? CountedString() : programPath.SubString(0, last - 1);
}

// The event the launch waits for; null when none is named or it cannot be made.
std::unique_ptr<platform::NamedEvent> CreateWaitEvent(const char* eventName) {
  if (eventName == nullptr || eventName[0] == '\0') return nullptr;
  std::string error;
  std::unique_ptr<platform::NamedEvent> event = platform::NamedEvent::Create(eventName, &error);
  if (!event) {
    LogLine("\r\nCInstallHandler::launchProcess() - event not usable, waiting for the process: ",
        error.c_str());
    return event;
  }
  // The installer has not started yet, so a set event is left over from an
  // earlier run (an engine that was ended while its installer ran): the wait
  // is for this installer's signal, not for that one.
  bool cleared = false;
  while (event->TryWait()) cleared = true;
  if (cleared)
    LogLine("\r\nCInstallHandler::launchProcess() - event was set before the installer started, cleared: ",
        eventName);
  return event;
}

}  // namespace

CInstallHandler::CInstallHandler() { LogLine("\r\nCInstallHandler - constructed"); }

CInstallHandler::~CInstallHandler() { LogLine("\r\nCInstallHandler - destructed"); }

int CInstallHandler::compareVersions(const char* expected, const char* installed) {
  // Pair by pair from the left; the first pair that differs decides.
  while (expected != nullptr || installed != nullptr) {
    VersionStep e = TakeVersionStep(expected);
    VersionStep i = TakeVersionStep(installed);
    if (e.value < i.value) return 2;
    if (e.value > i.value) return 1;
    const int components = CompareComponents(e, i);
    if (components < 0) return 2;
    if (components > 0) return 1;
    expected = e.rest;
    installed = i.rest;
  }
  return 0;
}

int CInstallHandler::getExecutablePath(CountedString command, CountedString& path) {
  CountedString rest;
  SplitCommand(command.Trimmed(), path, rest);
  return 0;
}

int CInstallHandler::getArguments(CountedString command, CountedString& arguments) {
  // The arguments are what follows the program path where the split ended, so
  // a path that they repeat (a package below a folder named after the
  // program, a log file named after it) leaves them whole.
  CountedString path;
  SplitCommand(command.Trimmed(), path, arguments);
  if (path.length == 0) arguments = CountedString();  // no program, no arguments
  arguments.TrimLeft('"');
  arguments.TrimRight('"');
  return 0;
}

int CInstallHandler::launchProcess(const char* commandLine, const char* eventName) {
  CountedString line(commandLine);
  CountedString programPath = LaunchProgramPath(line);
  if (programPath.length > kMaxProgramPath) {
    LogLine("\r\nCInstallHandler::launchProcess() - program path longer than 259 characters: ",
        programPath);
    return -1;
  }
  CountedString workingFolder = WorkingFolderOf(programPath);

  // Made before the installer starts, so that it can open the event by name.
  std::unique_ptr<platform::NamedEvent> event = CreateWaitEvent(eventName);

  platform::Process installer;
  std::string error;
  bool started = installer.Start(line.CStr(), platform::NativePath(workingFolder.CStr()), &error);

  platform::DebugOutput(line.CStr());
  platform::DebugOutput(workingFolder.length > 0 ? workingFolder.CStr() : programPath.CStr());
  platform::DebugOutput("\n");

  if (!started) {
    LogLine("\r\nCInstallHandler::launchProcess() - cannot start: ", error.c_str());
    return -1;
  }
  // The event may be set by a process that the installer started and left
  // running, so the wait lasts past the installer's own end; but once the
  // installer and every such process have ended, no one is left to set it.
  if (event) {
    platform::NamedEvent* waitEvent = event.get();
    const auto ended =
        installer.WaitUntilAllEnded([waitEvent] { return waitEvent->TryWait(); }, kEventPollMilliseconds);
    if (ended == platform::Process::WaitResult::Ended && !waitEvent->TryWait())
      LogLine("\r\nCInstallHandler::launchProcess() - the installer and the processes it started ended "
              "without setting the event: ", eventName);
  } else {
    installer.Wait();
  }
  int exitCode = 0;
  if (installer.ExitCode(&exitCode)) {
    LogLine("\r\nCInstallHandler::launchProcess() - installer exit code ", CountedString(exitCode));
    const std::string note = platform::ExitCodeNote(exitCode);
    if (!note.empty()) LogLine("\r\nCInstallHandler::launchProcess() - ", note.c_str());
  }
  return 1;
}

int CInstallHandler::checkInstalledVersion(const CountedString& productCode, const CountedString& expectedVersion,
                                           CountedString& installedVersion) {
  MsiLibrary msi;
  int loaded = msi.load();
  if (loaded != 0) {
    LogLine("\r\nCInstallHandler::checkInstalledVersion() - installer runtime not loaded: ",
        CountedString(loaded));
    return 3;
  }
  char buffer[MsiLibrary::kValueBufferSize] = "";
  if (platform::IsBracedGuid(productCode.CStr()))
    msi.getProductInfo(productCode.CStr(), "VersionString", buffer);
  else
    LogLine("\r\nCInstallHandler::checkInstalledVersion() - not a product code: ", productCode);
  buffer[MsiLibrary::kValueBufferSize - 1] = '\0';
  LogLine("\r\nCInstallHandler::checkInstalledVersion() - ", buffer);
  installedVersion = buffer;
  msi.unload();
  if (installedVersion.length == 0) return 3;
  return compareVersions(expectedVersion.CStr(), installedVersion.CStr());
}

int CInstallHandler::executeInstall(const CountedString& mediaDirectory, CountedString installerCommand,
                                    const CountedString& productCodes, const CountedString& expectedVersion,
                                    const CountedString& /*silentFile*/, const CountedString& /*recordFile*/,
                                    const CountedString& waitObjectName) {
  LogLine("\r\nCInstallHandler::executeInstall() - installHandler.executeInstall(", installerCommand, ", ",
      productCodes, ", ", expectedVersion, ");\n");
  installerCommand = installerCommand.Trimmed();
  CountedString programPath;
  getExecutablePath(installerCommand, programPath);

  CountedString chosenPath = mediaDirectory + programPath;
  if (!platform::PathExists(platform::NativePath(chosenPath.CStr()))) {
    LogLine("\r\nCInstallHandler::executeInstall() - Invalid Path ", chosenPath, "\"", programPath, "\"");
    chosenPath = programPath;
  }
  // The command line quotes the program path, so a double quote in it (a
  // medium below a folder whose name holds one) would end the path there and
  // start whatever program that shorter path names.
  if (chosenPath.Find("\"", 0, true) >= 0) {
    LogLine("\r\nCInstallHandler::executeInstall() - program path holds a double quote, not started: ", chosenPath);
    LogLine("\r\nCInstallHandler::executeInstall() Return code - ", CountedString(-1));
    return -1;
  }
  CountedString arguments;
  getArguments(installerCommand, arguments);
  CountedString commandLine = "\"" + chosenPath + "\"" + arguments;
  LogLine("\r\nCInstallHandler::executeInstall() - Execute path with commandline args ", commandLine);

  int result = launchProcess(commandLine.CStr(), waitObjectName.CStr());
  LogLine("\r\nCInstallHandler::executeInstall() Return code - ", CountedString(result));
  if (result > 0) {
    LogLine("\r\nCInstallHandler::executeInstall() - Install done");
    result = checkInstalledProduct(productCodes, expectedVersion);
  }
  return result;
}

int CInstallHandler::checkInstalledProduct(const CountedString& productCodes, const CountedString& expectedVersion) {
  int result = 3;
  CountedString installedVersion;
  CountedString productCode;
  TokenWalker codes(productCodes, ",");
  while (installedVersion.length == 0 && codes.Next(productCode))
    result = checkInstalledVersion(productCode, expectedVersion, installedVersion);
  return result;
}

int CInstallHandler::saveInstallTool(const CountedString& mediaDirectory, const CountedString& installerCommand,
                                     const CountedString& targetPath) {
  CountedString file;
  getExecutablePath(installerCommand, file);
  LogLine("CInstallHandler::saveInstallTool:", mediaDirectory, "\r\nFrom File:", installerCommand, "\r\nTo Path:",
      targetPath, "\r\nTo File:", file);

  std::string mediaFolder = platform::NativePath(mediaDirectory.CStr());
  std::string source = platform::JoinPath(mediaFolder, platform::NativePath(file.CStr()));
  std::string target = platform::NativePath(targetPath.CStr());
  if (target.empty() || !platform::PathExists(target)) {
    LogLine("\r\nCInstallHandler::saveInstallTool() - the folder to save to does not exist: ", target.c_str());
    return -1;
  }
  std::string destinationFolder = platform::IsDirectory(target) ? target : platform::DirectoryOf(target);
  std::string destination = platform::JoinPath(destinationFolder, platform::FileNameOf(source));

  std::uint64_t size = 0;
  if (!platform::FileSize(source, &size)) {
    LogLine("\r\nCInstallHandler::saveInstallTool() - the tool's file is not on the medium: ", source.c_str());
    return -29;
  }
  // Only files of the medium may be copied out: "..\\" or a link must not lead elsewhere.
  const std::string canonicalSource = platform::FullPath(source);
  if (!platform::LiesInside(canonicalSource, platform::FullPath(mediaFolder.empty() ? "." : mediaFolder))) {
    LogLine("\r\nCInstallHandler::saveInstallTool() - source lies outside the media directory: ",
        canonicalSource.c_str());
    return -39;
  }
  if (!platform::IsRegularFile(source)) {
    LogLine("\r\nCInstallHandler::saveInstallTool() - the tool's file is not a regular file: ", source.c_str());
    return -39;
  }

  LogLine("CInstallHandler::saveInstallTool:", destination.c_str());
  std::uint64_t copied = 0;
  std::string error;
  // As a copy over a file on Windows: a read-only file (or one this user may
  // not write) is not replaced, and a file replaced keeps its owner and group.
  platform::AtomicFileWriter::Options options;
  if (!platform::PrepareReplacement(destination, &options, &error)) {
    LogLine("\r\nCInstallHandler::saveInstallTool() - copy failed, nothing written: ", error.c_str());
    return -49;
  }
  // The canonical path that was checked is the one that is read.
  platform::FileCopyResult result =
      platform::CopyFileWhole(canonicalSource, destination, INT_MAX, &copied, &error, options);
  LogLine("\r\nCInstallHandler::saveInstallTool()-Bytes read:", CountedString(static_cast<int>(copied)),
      ":", CountedString(static_cast<unsigned>(size > UINT_MAX ? UINT_MAX : size)));
  if (result != platform::FileCopyResult::Copied) {
    LogLine("\r\nCInstallHandler::saveInstallTool() - copy failed, nothing written: ", error.c_str());
    return result == platform::FileCopyResult::WriteFailed ? -49 : -39;
  }
  return static_cast<int>(copied);
}
