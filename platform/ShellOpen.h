// Opening a document with the program the desktop associates with it
// (Windows: ShellExecute with the verb "open"). Here `xdg-open` is started
// with the document as its one argument (an argument vector, never a shell
// text) and not waited for, as ShellExecute returns without waiting.
//
// Only documents are opened: the path is made canonical (links resolved) and
// must name an existing regular file that no one may execute, so a value
// that names an address, a folder or a program opens nothing.
//
// Test hook: while the variable QUENMARK_SHELL_RECORD names a file, nothing
// is started; each request appends the line "open <document>" to that file
// and the result is QUENMARK_SHELL_RESULT (a number) or kShellOpened.
#pragma once
#include <string>

namespace platform {

// Results with the meaning of ShellExecute's: above 32 means success.
constexpr int kShellOpened = 42;
constexpr int kShellFileNotFound = 2;     // SE_ERR_FNF: no existing regular file
constexpr int kShellAccessDenied = 5;     // SE_ERR_ACCESSDENIED: the file is a program
constexpr int kShellNoAssociation = 31;   // SE_ERR_NOASSOC: no program to open it with

extern const char* const kShellRecordVariable;  // "QUENMARK_SHELL_RECORD"
extern const char* const kShellResultVariable;  // "QUENMARK_SHELL_RESULT"

// Opens document (a path); returns kShellOpened when the opener was started.
// The canonical path is what the opener (or the test record) receives.
int ShellOpenDocument(const std::string& document);

}  // namespace platform
