// Opening a document or a web address with the desktop's handler (Windows:
// ShellExecuteEx with the verb "open"). The target is handed to xdg-open as
// one element of an argument vector, never through a shell command line, so
// no character in it can change what is run. The handler is not waited for
// past its verdict: one that ends at once with a failure (no program known
// for the target) fails the open, as the shell's open fails; one that still
// runs after a short while has started what shows the target and runs on.
//
// Two ways in: ShellOpen opens any target the caller has decided may be
// opened (the wizard's links); ShellOpenDocument opens only documents: the
// path is made canonical (links resolved) and must name an existing regular
// file that no one may execute, so a value that names an address, a folder or
// a program opens nothing (the release-notes action).
//
// Test hooks: an opener set in the process (SetShellOpener, or the scoped
// recorder) takes every target; and while the variable QUENMARK_SHELL_RECORD
// names a file (for a process a test starts, such as the action host),
// nothing is started: each request appends the line "open <target>" to that
// file, and the result is QUENMARK_SHELL_RESULT's number (42, success, when
// it is unset; 32 or less is a failure).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Opens the target; false with a reason in *error when the handler could not
// be started or ended at once with a failure. Like the shell it does not wait
// for the document to open.
bool ShellOpen(const std::string& target, std::string* error);

// Replaces how targets are opened; returns the opener it replaces. An empty
// opener means the desktop's handler.
using ShellOpener = std::function<bool(const std::string& target, std::string* error)>;
ShellOpener SetShellOpener(ShellOpener opener);

// For tests: while it lives, targets are recorded instead of being opened, and
// every open succeeds (or fails, when asked to).
class ScopedShellOpenRecorder {
 public:
  explicit ScopedShellOpenRecorder(bool succeed = true);
  ~ScopedShellOpenRecorder();
  ScopedShellOpenRecorder(const ScopedShellOpenRecorder&) = delete;
  ScopedShellOpenRecorder& operator=(const ScopedShellOpenRecorder&) = delete;

  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
  ShellOpener previous_;
};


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
