#include "engine/CSystemHandlerWin.h"

#include <exception>
#include <string>

#include "common/LogFile.h"
#include "platform/Registry.h"
#include "platform/ThisProcess.h"

namespace {

// The line logged for a refused registry call.
void LogRegistryError(const char* operation, long code) {
  globalLog.WriteLine(CountedString("\r\nCSystemHandlerWin::") + operation + "(): Error - " +
                          CountedString(static_cast<int>(code)) + ":" + platform::RegistryErrorText(code).c_str(),
                      true);
}

}  // namespace

const char* const CSystemHandlerWin::kRunOnceKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char* const CSystemHandlerWin::kRunOnceValue = "Trelliswing";

CSystemHandlerWin::CSystemHandlerWin() {
  globalLog.WriteLine("\r\nCSystemHandlerWin::CSystemHandlerWin() - constructed", true);
}

CSystemHandlerWin::~CSystemHandlerWin() {
  globalLog.WriteLine("\r\nCSystemHandlerWin::CSystemHandlerWin() - destructed", true);
}

CountedString CSystemHandlerWin::LauncherCommand(const CountedString& programPath) {
  // The engine's folder is cut at the path's last separator: the file name as
  // the command line gave it may also occur in a folder name.
  std::string path = programPath.CStr();
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string command = folder + "../Setup";
  // The value is a command line: a path with blanks in it, unquoted, would
  // start whatever program is found at its first blank ("/media/my" of
  // "/media/my setup/...").
  if (command.find_first_of(" \t") == std::string::npos) return command.c_str();
  // In double quotes the program path ends at the next double quote: a path
  // holding one as well cannot be named by any command line, and quoted it
  // would start the program named by the part before that quote.
  if (command.find('"') != std::string::npos) return CountedString();
  return ("\"" + command + "\"").c_str();
}

int CSystemHandlerWin::SetWakeOnReboot(const CountedString& programFileName) {
  try {
    CountedString programPath = platform::ProgramPath().c_str();
    globalLog.WriteLine("\r\nCSystemHandlerWin::SetWakeOnReboot()-:" + programPath + ":" + programFileName + ":", true);
    CountedString data = LauncherCommand(programPath);
    if (data.length == 0) {
      globalLog.WriteLine("\r\nCSystemHandlerWin::SetWakeOnReboot(): no command line names the launcher beside " +
                              programPath + " (its path holds a double quote and a blank): no run-once value",
                          true);
      return 0;
    }
    platform::RegistryKey key;
    // Windows has the RunOnce key from the start; the store creates it on first use.
    long result = key.Create(platform::RegistryHive::CurrentUser, kRunOnceKey);
    if (result != platform::registry_error::kSuccess) {
      LogRegistryError("SetWakeOnReboot", result);
      return 0;
    }
    result = key.SetString(kRunOnceValue, data.CStr());
    if (result != platform::registry_error::kSuccess) LogRegistryError("SetWakeOnReboot", result);
    return 0;
  } catch (const std::exception&) {
    globalLog.WriteLine("\r\nCSystemHandlerWin::SetWakeOnReboot() -- Exception!", true);
    return -1;
  }
}

int CSystemHandlerWin::UnSetWakeOnReboot() {
  try {
    platform::RegistryKey key;
    long result = key.Open(platform::RegistryHive::CurrentUser, kRunOnceKey);
    if (result == platform::registry_error::kSuccess) result = key.DeleteValue(kRunOnceValue);
    if (result != platform::registry_error::kSuccess) LogRegistryError("UnSetWakeOnReboot", result);
    return 0;
  } catch (const std::exception&) {
    globalLog.WriteLine("\r\nCSystemHandlerWin::UnSetWakeOnReboot() -- Exception!", true);
    return -1;
  }
}
