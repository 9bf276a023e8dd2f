// Opening a document or a web address with the desktop's handler (Windows:
// ShellExecuteEx with the verb "open"). The target is handed to xdg-open as
// one element of an argument vector, never through a shell command line, so
// no character in it can change what is run. The caller decides which targets
// may be opened at all.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Opens the target; false with a reason in *error when the handler could not
// be started. Like the shell it does not wait for the document to open.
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

}  // namespace platform
