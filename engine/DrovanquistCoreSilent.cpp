// The unattended run of the engine object: no wizard, no messages, no saved
// state. The suitable tools of the first product of the media configuration
// are installed one after the other, or those that the silent configuration
// file names, and each result goes to the console and to "SilentWUBO.log" in
// the temporary directory.
#include <algorithm>
#include <string>

#include "common/ArchitectureFilter.h"
#include "common/LogFile.h"
#include "engine/DrovanquistCore.h"
#include "engine/MediaConfigReader.h"
#include "engine/MsiexecCommand.h"
#include "engine/SilentConfiguration.h"
#include "platform/Console.h"
#include "platform/EnvironmentExpansion.h"
#include "platform/FileSystem.h"
#include "platform/OwnFile.h"
#include "platform/TempDirectory.h"
#include "platform/ThisProcess.h"

namespace {

const char kSilentLogName[] = "SilentWUBO.log";

// Codes of the run that are not counts of failed installs (a Windows code; the
// process leaves with its low 8 bits). A media configuration that cannot be
// read ends the run with readMediaconfigFile's own negative result.
const int kSilentFileMissing = -31;
const int kSilentFileNotWellFormed = -32;
const int kSilentFileNamesNoTool = -33;
// A count of failed installs leaves the process as at most this, so that no
// count reads as success.
const int kMostFailures = 255;

CountedString Expanded(const CountedString& text) {
  return platform::ExpandEnvironmentStrings(text.CStr()).c_str();
}

}  // namespace

int DrovanquistCore::runSilent() {
  silentFile = Expanded(silentFile);
  LogLine("\r\nDrovanquistCore::runSilent() - silent file \"", silentFile, "\", record file \"", recordFile,
      "\", program \"", programFileName, "\", media directory \"", mediaDirectory, "\"");
  const int mediaResult = readMediaconfigFile();
  // The channel directory is prepared as for the interactive run; no message
  // is sent through it, so its result does not stop the run, unless another
  // setup runs: then its log, its installers and its channel stay its own.
  if (setupTempPath() == kSetupAlreadyRunning) return kSetupAlreadyRunning;

  const std::string temp = platform::TempDirectory();
  // TEMP may be shared: a link or another user's file under the log's name is
  // refused, never written through.
  std::string reason = "no temporary directory";
  const int logFile = temp.empty() ? -1 : platform::OpenOwnFileEmptied(platform::JoinPath(temp, kSilentLogName), &reason);
  silentLog.reset(logFile < 0 ? nullptr : new platform::FileDescriptor(logFile));
  if (!silentLog) {
    LogLine("\r\nDrovanquistCore::runSilent() - cannot open the silent log in \"", CountedString(temp.c_str()), "\" (",
        CountedString(reason.c_str()), ")");
  }

  FindCurrentArchitecture();
  int result = 0;
  if (mediaResult != MediaConfigReader::kRead) {
    printSilent(CountedString("Failed to read mediaconfig file : ") + kMediaConfigPath);
    result = mediaResult;
  } else {
    const int read = ReadSilentConfiguration();
    if (read == -11) {
      result = kSilentFileMissing;
    } else if (read == SilentConfiguration::kSilentFileNotWellFormed) {
      result = kSilentFileNotWellFormed;
    } else if (read == SilentConfiguration::kSilentFileNamesNoTool) {
      result = kSilentFileNamesNoTool;
    } else {
      result = std::min(runInstallList() + silentUnknownTools, kMostFailures);
    }
  }
  silentLog.reset();
  installList.clear();
  return result;
}

int DrovanquistCore::FindCurrentArchitecture() {
  currentArchitecture = ArchitectureFilter::CurrentArchitecture();
  LogLine("\nDrovanquistCore::FindCurrentArchitecture(): Architecture: ", currentArchitecture);
  return 0;
}

int DrovanquistCore::ReadSilentConfiguration() {
  silentUnknownTools = 0;
  std::vector<CountedString> leftOut;
  const int toolsResult = SilentConfiguration::ReadTools(mediaConfigText, currentArchitecture, installList, &leftOut);
  if (silentFile.length == 0) return toolsResult;
  // A media configuration without a product (or whose tools could not all be
  // read) still has the silent file read: a file that cannot be read, or
  // names that select nothing, must not end as a finished setup.
  const int selectionResult = ApplySilentFile(leftOut);
  return selectionResult == SilentConfiguration::kDone ? toolsResult : selectionResult;
}

int DrovanquistCore::ApplySilentFile(const std::vector<CountedString>& leftOut) {
  std::string content;
  if (!platform::ReadWholeFile(platform::NativePath(silentFile.CStr()), &content)) {
    LogLine("\r\nDrovanquistCore::ReadSilentConfiguration: Failed to open silent config file : ", silentFile);
    printSilent("Failed to open silent config file : " + silentFile);
    return -11;
  }
  const CountedString fileName = silentFile;
  // No XML text holds a zero byte. A file with one (zeroed by a broken disk,
  // or written in UTF-16) would read as empty up to it, and an empty file
  // installs every entry: it is not well-formed instead.
  if (content.find('\0') != std::string::npos) {
    LogLine("\nDrovanquistCore::ReadSilentConfiguration() - silent config file is not well-formed: ",
        "it holds a zero byte");
    printSilent("Silent config file is not well-formed : " + fileName + " : it holds a zero byte");
    return SilentConfiguration::kSilentFileNotWellFormed;
  }
  // From here on silentFile holds the file's content: a file without any
  // content selects nothing and so installs every entry.
  silentFile = content.c_str();
  if (SilentConfiguration::IsBlank(silentFile)) {
    silentFile = CountedString();
    return SilentConfiguration::kDone;
  }
  CountedString problem;
  std::vector<CountedString> unmatched;
  const int result = SilentConfiguration::ApplySelection(silentFile, installList, &problem, &unmatched);
  if (result == SilentConfiguration::kSilentFileNotWellFormed) {
    printSilent("Silent config file is not well-formed : " + fileName + " : " + problem);
  }
  if (result != SilentConfiguration::kDone) return result;
  return ReportSilentNames(fileName, leftOut, unmatched);
}

// A silent file that selects nothing would install nothing and say nothing:
// a misspelt name must not pass for a finished setup. A name of a tool that
// this run leaves out (another architecture, a file to save) is only noted.
int DrovanquistCore::ReportSilentNames(const CountedString& fileName, const std::vector<CountedString>& leftOut,
                                       const std::vector<CountedString>& unmatched) {
  const bool anySelected =
      std::any_of(installList.begin(), installList.end(), [](const InstallListEntry& entry) { return entry.selected; });
  if (!anySelected && unmatched.empty()) {
    LogLine("\nDrovanquistCore::ReadSilentConfiguration() - silent config file names no tool: ", fileName);
    printSilent("Silent config file names no tool : " + fileName);
    return SilentConfiguration::kSilentFileNamesNoTool;
  }
  for (const CountedString& name : unmatched) {
    if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) {
      printSilent("Silent config file names a tool that this run leaves out : " + name);
    } else {
      printSilent("Silent config file names an unknown tool : " + name);
      ++silentUnknownTools;
    }
  }
  return SilentConfiguration::kDone;
}

int DrovanquistCore::runInstallList() {
  const bool selective = silentFile.length > 0;
  if (installList.empty()) {
    printSilent("No installs specifed to be installed");
    return 0;
  }
  int failed = 0;
  for (const InstallListEntry& entry : installList) {
    waitObjectName = entry.waitObject;
    if (selective && !entry.selected) continue;
    CountedString command = Expanded(entry.installer);
    command = runnableInstallerCommand(command);
    const int result = installHandler.executeInstall(mediaDirectory, command, entry.productCodes, entry.version,
                                                     CountedString(), CountedString(), waitObjectName);
    printSilent("Installed " + entry.displayName + " Return Value :" + CountedString(result));
    if (result != 0) ++failed;
  }
  return failed;
}

int DrovanquistCore::printSilent(CountedString line) {
  const std::string text = std::string(line.CStr(), static_cast<std::size_t>(line.length)) + "\n";
  if (silentLog) platform::WriteAll(silentLog->get(), text.data(), text.size());
  platform::ConsoleWrite(text);
  return 0;
}

CountedString DrovanquistCore::runnableInstallerCommand(const CountedString& command) const {
  if (!MsiexecCommand::IsMsiexec(command)) return command;
  const CountedString mediaRoot = MsiexecCommand::MediaRoot(mediaDirectory, platform::ProgramPath().c_str());
  return MsiexecCommand::Rewrite(command, mediaRoot);
}
