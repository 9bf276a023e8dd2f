// The free functions of the installer wrapper: the install handle of the
// running custom action, the one error report for every failed installer
// call, the system's error texts, logging without a session, and splitting.
#pragma once

#include <vector>

#include "lib/MsiChar.h"
#include "platform/installer/MsiTypes.h"

namespace msistd {

// Keeps the install handle of the running custom action for error reports
// and the free Log. Every action sets it first (CInstallHandleScope does so
// and clears it again when the action returns).
void SetInstallHandle(MSIHANDLE handle);
MSIHANDLE InstallHandle();

// Reports a failed call: one line to the install log (when an install handle
// is set) and to the debugger output. Returns code unchanged; 0 writes nothing.
// Texts may be null; a null prefix reads "Error: ".
UINT CheckError(UINT code, const char_type* function, const char_type* call, const char_type* file, int line,
                const char_type* prefix);

// The system's message text for an error code, as it comes (with its line
// break); "Unknown error" when the system has none.
string FormatErrorMessage(UINT code);

// Writes text to the debugger output and to the install log of the running
// action; returns the installer's answer to the log message.
int Log(const string& text);

// text with its brackets and braces escaped ("[\[]"), so that the installer's
// formatting of a logged line gives it back as it stands: a tag or a path
// that looks like a property reference is logged as itself, not as the
// property's value.
string AsItStands(const string& text);

// The pieces of text between characters of delimiters; empty pieces are dropped.
std::vector<string> Split(const string& text, const string& delimiters);

// Writes text to the debugger output in one piece.
void DebugOutput(const string& text);
// True when debugger output is taken by anyone; texts only for it can be skipped otherwise.
bool DebugOutputListened();

// Releases a buffer of CRecordField::MapStream; null is ignored.
void FreeStream(char* buffer);

// A unique file name in folder: prefix (its first three characters), a
// number, ".tmp", then suffix. No file is left at the name; a file made there
// must be created so that nothing already at the name is opened (as
// WriteStreamToFile does). "" when no name can be made (logged).
string MakeTempFileName(const string& folder, const string& prefix, const string& suffix);

// Splits path into its full path, its folder (ending with the separator) and
// its file name. Trailing separators are removed first, except the one of a
// root ("C:\", "/"). False when no full path can be made: all three are then the
// path without its trailing separators. A root has no file name: all three
// are the root.
bool _format(const string& path, string& fullPath, string& folder, string& fileName);
string FullPath(const string& path);
string FileName(const string& path);
string FolderName(const string& path);

}  // namespace msistd
