#include "platform/ShellOpen.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace platform {

const char* const kShellRecordVariable = "QUENMARK_SHELL_RECORD";
const char* const kShellResultVariable = "QUENMARK_SHELL_RESULT";

namespace {

ShellOpener& Opener() {
  static ShellOpener opener;
  return opener;
}

// The test hook's answer for one target: the line "open <target>" appended to
// the record, and the result the variable asks for (42 when none).
int Record(const std::string& record, const std::string& target, std::string* error) {
  if (AppendToFile(record, "open " + target + "\n", 0) != AppendResult::Appended) {
    *error = "cannot write the record " + record;
    return kShellNoAssociation;
  }
  std::string text;
  if (!GetEnv(kShellResultVariable, &text) || text.empty()) return kShellOpened;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0') return kShellOpened;
  if (value <= 32) *error = "refused by the test's record hook";
  return static_cast<int>(value);
}

// How long the desktop's handler is given to say that it cannot open the
// target. xdg-open ends at once with a code of its own when no program is
// known for it (3) or the open failed (4), as the shell's open fails at once
// with "no association"; one that still runs then has started the program that
// shows the target (some run it in the foreground), which is an open.
constexpr int kHandlerVerdictMilliseconds = 2000;
constexpr int kHandlerPollMilliseconds = 10;

bool OpenWithDesktopHandler(const std::string& target, std::string* error) {
  Process handler;
  if (!handler.Start(std::vector<std::string>{"xdg-open", target}, "", error)) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandlerVerdictMilliseconds);
  const auto verdictTimeOver = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
  // A handler still running goes on by itself; the layer collects it once it ends.
  if (handler.WaitUntil(verdictTimeOver, kHandlerPollMilliseconds) != Process::WaitResult::Ended) return true;
  int code = 0;
  if (!handler.ExitCode(&code) || code == 0) return true;
  *error = "xdg-open ended with code " + std::to_string(code);
  const std::string note = ExitCodeNote(code);
  if (!note.empty()) *error += " (" + note + ")";
  return false;
}

// Every open goes here: the process's opener, else the record hook, else the
// desktop's handler. The result reads as the shell's: above 32 is success.
int OpenTarget(const std::string& target, std::string* error) {
  if (Opener()) return Opener()(target, error) ? kShellOpened : kShellNoAssociation;
  // The file that the variable names while a test records what a process it
  // started would open.
  const std::string record = GetEnvOr(kShellRecordVariable);
  if (!record.empty()) return Record(record, target, error);
  return OpenWithDesktopHandler(target, error) ? kShellOpened : kShellNoAssociation;
}

}  // namespace

bool ShellOpen(const std::string& target, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (target.empty()) {
    *error = "nothing to open";
    return false;
  }
  return OpenTarget(target, error) > 32;
}

ShellOpener SetShellOpener(ShellOpener opener) { return std::exchange(Opener(), std::move(opener)); }

ScopedShellOpenRecorder::ScopedShellOpenRecorder(bool succeed) {
  previous_ = SetShellOpener([this, succeed](const std::string& target, std::string* error) {
    opened_.push_back(target);
    if (!succeed) *error = "opening is switched off for this test";
    return succeed;
  });
}

ScopedShellOpenRecorder::~ScopedShellOpenRecorder() { SetShellOpener(std::move(previous_)); }

int ShellOpenDocument(const std::string& path) {
  // realpath: an existing entry, links resolved, never an address.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  struct stat st;
  if (!resolved || ::stat(resolved.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kShellFileNotFound;
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return kShellAccessDenied;
  const std::string document = resolved.get();
  std::string error;
  const int result = OpenTarget(document, &error);
  if (result <= 32) DebugOutput("ShellOpenDocument: cannot open " + document + ": " + error + "\n");
  return result;
}

}  // namespace platform
