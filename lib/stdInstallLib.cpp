#include "lib/stdInstallLib.h"

#include "lib/CInstaller.h"
#include "lib/CSession.h"
#include "lib/MsiCalls.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/FullPathName.h"
#include "platform/SystemError.h"
#include "platform/UniqueTempFile.h"

#include <cstdlib>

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

bool IsPathSeparator(char_type c) { return c == '\\' || c == '/'; }

// The characters of a path that make its root, with the root's separator:
// 3 for "C:\", 2 for "C:", 1 for "/"; 1 for a relative path too, so no path
// is ever shortened to nothing.
std::size_t RootLength(const string& path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
  return 1;
}

// A root keeps its separator ("C:\", "/"); every other path loses its
// trailing separators.
string WithoutTrailingSeparators(string text) {
  const std::size_t root = RootLength(text);
  while (text.size() > root && IsPathSeparator(text.back())) text.pop_back();
  return text;
}

}  // namespace

void SetInstallHandle(MSIHANDLE handle) { g_installHandle = handle; }

MSIHANDLE InstallHandle() { return g_installHandle; }

void DebugOutput(const string& text) { platform::DebugOutput(ToUtf8(text)); }

bool DebugOutputListened() { return platform::DebugOutputListened(); }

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
  const CSession session(g_installHandle, false);
  DebugOutput(session.WithHiddenValuesHidden(text));
  DebugOutput(MSISTD_TEXT("\n"));
  return session.Log(text);
}

string AsItStands(const string& text) {
  string escaped;
  for (char_type c : text) {
    if (c == '[' || c == ']' || c == '{' || c == '}') {
      escaped += MSISTD_TEXT("[\\");
      escaped += c;
      escaped += MSISTD_TEXT("]");
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::vector<string> Split(const string& text, const string& delimiters) {
  return CInstaller(CMSIHANDLE()).Split(text, delimiters);
}

void FreeStream(char* buffer) { std::free(buffer); }

string MakeTempFileName(const string& folder, const string& prefix, const string& suffix) {
  std::string name;
  if (!platform::CreateUniqueTempFile(ToUtf8(folder), ToUtf8(prefix), &name)) {
    Log(MSISTD_TEXT("Can't generate temp file name"));
    return string();
  }
  // Only the name is wanted: whoever makes a file there later creates it anew.
  platform::DeleteFile(name);
  return FromUtf8(name) + suffix;
}

bool _format(const string& path, string& fullPath, string& folder, string& fileName) {
  const string text = WithoutTrailingSeparators(path);
  platform::FullPathNameResult full;
  if (!platform::FullPathName(ToUtf8(text), &full)) {
    Log(MSISTD_TEXT("_format: GetFullPathName() returns error: ") + FormatErrorMessage(platform::LastError()));
    fullPath = folder = fileName = text;
    return false;
  }
  fullPath = FromUtf8(full.path);
  if (full.filePart == std::string::npos) {
    Log(MSISTD_TEXT("_format: can't get pointer to file: ") + fullPath);
    folder = fileName = fullPath;
    return true;
  }
  folder = FromUtf8(full.path.substr(0, full.filePart));
  fileName = FromUtf8(full.path.substr(full.filePart));
  return true;
}

string FullPath(const string& path) {
  string fullPath, folder, fileName;
  _format(path, fullPath, folder, fileName);
  return fullPath;
}

string FileName(const string& path) {
  string fullPath, folder, fileName;
  _format(path, fullPath, folder, fileName);
  return fileName;
}

string FolderName(const string& path) {
  string fullPath, folder, fileName;
  _format(path, fullPath, folder, fileName);
  return folder;
}

}  // namespace msistd
