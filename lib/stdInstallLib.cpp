#include "lib/stdInstallLib.h"

#include "lib/CInstaller.h"
#include "lib/CSession.h"
#include "lib/MsiCalls.h"
#include "platform/DebugOutput.h"

namespace msistd {
namespace {

// The install handle of the running custom action, one per loaded library.
MSIHANDLE g_installHandle = 0;

// Set while a report is being written: a failure inside the report (its own
// log line cannot be written) reaches the debugger output only, so a report
// never reports itself again without end.
bool g_reporting = false;

string Decimal(long long value) { return FromUtf8(std::to_string(value)); }

string TextOrEmpty(const char_type* text) { return text != nullptr ? string(text) : string(); }

}  // namespace

void SetInstallHandle(MSIHANDLE handle) { g_installHandle = handle; }

MSIHANDLE InstallHandle() { return g_installHandle; }

void DebugOutput(const string& text) { platform::DebugOutput(ToUtf8(text)); }

UINT CheckError(UINT code, const char_type* function, const char_type* call, const char_type* file, int line,
                const char_type* prefix) {
  if (code == 0) return 0;
  string report = prefix != nullptr ? string(prefix) : string(MSISTD_TEXT("Error: "));
  report += MSISTD_TEXT(" error code: ");
  report += Decimal(code);
  report += MSISTD_TEXT(" (");
  report += FormatErrorMessage(code);
  report += MSISTD_TEXT(")");
  report += MSISTD_TEXT(", call: ");
  report += TextOrEmpty(call);
  report += MSISTD_TEXT(", function:");
  report += TextOrEmpty(function);
  report += MSISTD_TEXT(", file:");
  report += TextOrEmpty(file);
  report += MSISTD_TEXT(", line:");
  report += Decimal(line);
  report += MSISTD_TEXT("\n");

  if (g_installHandle != 0 && !g_reporting) {
    g_reporting = true;
    CSession(g_installHandle, false).Log(report);
    g_reporting = false;
  }
  DebugOutput(report);
  return code;
}

string FormatErrorMessage(UINT code) {
  char_type text[4096];
  const DWORD length = calls::MsiSystemErrorText(code, text, sizeof text / sizeof text[0]);
  if (length == 0) return string(MSISTD_TEXT("Unknown error"));
  return string(text, length);
}

int Log(const string& text) {
  DebugOutput(text);
  DebugOutput(MSISTD_TEXT("\n"));
  return CSession(g_installHandle, false).Log(text);
}

std::vector<string> Split(const string& text, const string& delimiters) {
  return CInstaller(CMSIHANDLE()).Split(text, delimiters);
}

}  // namespace msistd
