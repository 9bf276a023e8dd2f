// A small custom-action library for the runtime's tests: stored in a test
// package's Binary table and run through MsiDoAction, the action host and
// the rundll32 stand-in.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Process.h"
#include "platform/installer/MsiApi.h"

#define TEST_ACTION extern "C" __attribute__((visibility("default")))

namespace {

std::string Property(MSIHANDLE session, const char* name) {
  DWORD length = 0;
  char empty[1] = {0};
  MsiGetPropertyA(session, name, empty, &length);
  std::string value(length + 1, '\0');
  DWORD size = length + 1;
  MsiGetPropertyA(session, name, &value[0], &size);
  value.resize(size);
  return value;
}

INT Send(MSIHANDLE session, INSTALLMESSAGE type, const char* text) {
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringA(record, 0, text);
  const INT answer = MsiProcessMessage(session, type, record);
  MsiCloseHandle(record);
  return answer;
}

}  // namespace

// Logs a line through the install log (with a property reference the
// installer expands) and marks that it ran.
TEST_ACTION UINT LogHello(MSIHANDLE session) {
  Send(session, INSTALLMESSAGE_INFO, "(LogHello) hello from [ProductName]");
  MsiSetPropertyA(session, "LOGHELLO_RAN", "1");
  return ERROR_SUCCESS;
}

// Asks a Yes/No question and keeps the answer in ANSWER.
TEST_ACTION UINT AskUser(MSIHANDLE session) {
  const INT answer = Send(session, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_YESNO | MB_ICONWARNING),
                          "Continue with [ProductName]?");
  MsiSetPropertyA(session, "ANSWER", std::to_string(answer).c_str());
  return ERROR_SUCCESS;
}

// Returns the number held in the property RESULT.
TEST_ACTION UINT ReturnResult(MSIHANDLE session) {
  return static_cast<UINT>(std::strtoul(Property(session, "RESULT").c_str(), nullptr, 10));
}

// Ends the process through exit, with the status held in RESULT, as a broken
// action library may.
TEST_ACTION UINT EndTheProcess(MSIHANDLE session) {
  std::exit(std::atoi(Property(session, "RESULT").c_str()));
}

// rundll32 entry: ends the process with the code written on its command line.
TEST_ACTION void ExitWithCode(void* /*window*/, void* /*instance*/, char* commandLine, int /*show*/) {
  platform::ExitProcessWithCode(std::atoi(commandLine ? commandLine : "0"));
}

// rundll32 entry that returns normally after writing its command line.
TEST_ACTION void EchoCommandLine(void* /*window*/, void* /*instance*/, char* commandLine, int /*show*/) {
  std::printf("command line: [%s]\n", commandLine ? commandLine : "");
}

// Reports where the runtime put this library and with which permissions.
TEST_ACTION UINT ReportOwnFile(MSIHANDLE session) {
  Dl_info info{};
  struct stat status {};
  if (!dladdr(reinterpret_cast<void*>(&ReportOwnFile), &info) || !info.dli_fname ||
      stat(info.dli_fname, &status) != 0) {
    return ERROR_INSTALL_FAILURE;
  }
  char mode[16];
  std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(status.st_mode & 07777));
  MsiSetPropertyA(session, "LIBPATH", info.dli_fname);
  MsiSetPropertyA(session, "LIBMODE", mode);
  return ERROR_SUCCESS;
}

// rundll32 entry in the manner of a dependency check: "<product> <action>"
// opens the installed product without UI, runs the action of its package and
// ends the process with the action's result.
TEST_ACTION void RunProductAction(void* /*window*/, void* /*instance*/, char* commandLine, int /*show*/) {
  const std::string text = commandLine ? commandLine : "";
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) platform::ExitProcessWithCode(0);
  MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
  MSIHANDLE session = 0;
  if (MsiOpenProductA(text.substr(0, blank).c_str(), &session) != ERROR_SUCCESS) {
    platform::ExitProcessWithCode(0);
  }
  MsiSetPropertyA(session, "RESULT", "1603");
  const UINT result = MsiDoActionA(session, text.substr(blank + 1).c_str());
  MsiCloseHandle(session);
  platform::ExitProcessWithCode(static_cast<int>(result));
}

// Logs the properties that tell an install from a removal, and where the
// release notes of the product would be.
TEST_ACTION UINT LogState(MSIHANDLE session) {
  Send(session, INSTALLMESSAGE_INFO,
       "(LogState) code=[ProductCode] REMOVE=[REMOVE] Installed=[Installed] notes=[INSTALLDIR]relnotes.txt");
  return ERROR_SUCCESS;
}

// Logs whether the action runs as a rollback or a commit action.
TEST_ACTION UINT LogRunModes(MSIHANDLE session) {
  const std::string text = "(LogRunModes) rollback=" + std::to_string(MsiGetMode(session, MSIRUNMODE_ROLLBACK)) +
                           " commit=" + std::to_string(MsiGetMode(session, MSIRUNMODE_COMMIT));
  Send(session, INSTALLMESSAGE_INFO, text.c_str());
  return ERROR_SUCCESS;
}

// Stands for a medium that changes while its package runs (another disc in
// the drive, a share rewritten): writes the file SWAPFROM over the package
// where it was opened from (OriginalDatabase), in place.
TEST_ACTION UINT SwapOriginalPackage(MSIHANDLE session) {
  std::ifstream from(Property(session, "SWAPFROM"), std::ios::binary);
  std::ofstream to(Property(session, "OriginalDatabase"), std::ios::binary | std::ios::trunc);
  if (!from || !to || !(to << from.rdbuf())) return ERROR_INSTALL_FAILURE;
  return ERROR_SUCCESS;
}

// Stands for another installer that changes the machine while this package
// runs: runs the shell script RUNSCRIPT and succeeds when it ends with 0.
TEST_ACTION UINT RunScript(MSIHANDLE session) {
  return std::system(("/bin/sh \"" + Property(session, "RUNSCRIPT") + "\"").c_str()) == 0 ? ERROR_SUCCESS
                                                                                         : ERROR_INSTALL_FAILURE;
}

// Asks whether to go on; "No" cancels the install (1602).
TEST_ACTION UINT AskToContinue(MSIHANDLE session) {
  const INT answer = Send(session, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_USER | MB_YESNO | MB_ICONQUESTION),
                          "Install [ProductName]?");
  return answer == IDNO ? ERROR_INSTALL_USEREXIT : ERROR_SUCCESS;
}
