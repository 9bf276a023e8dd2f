// Child processes started from Windows-style command lines (Windows:
// CreateProcess, WaitForSingleObject, GetExitCodeProcess, ExitProcess).
//
// A command line is split by SplitCommandLine and started without a shell: the
// program path (first element) names the program, "\\" read as "/"; a relative
// path is taken from the current directory, a bare name is looked up beside
// the running program, then in the current directory, then in PATH; a bare
// Windows program name ending in ".exe" (any letter case) that is found in
// neither of the first two, or such a name joined to the system folder
// (SystemLibraryDirectory) that names no runnable file, is the stand-in of
// that name without the suffix in the system folder, looked for there before
// PATH, its letter case not minded: "rundll32.exe" starts
// "<system folder>/rundll32", "msiexec.exe" "<system folder>/Msiexec".
// The other arguments reach the program as they were split.
//
// Exit codes: POSIX carries 8 bits. A child that ends through
// ExitProcessWithCode also hands its full code to the parent through a pipe
// that Start sets up (see docs/platform.md); the parent reports that code when
// its low 8 bits agree with the status the child left with, else the status.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Process {
 public:
  enum class WaitResult { Ended, Condition, NotStarted };

  Process() = default;
  // Releases the handle. A child that still runs keeps running (as on Windows);
  // the layer collects its status later so that it leaves no zombie behind.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;

  // Starts the command line, in workingFolder when it is not empty (else in the
  // current directory). False with a reason in *error when it cannot be started.
  bool Start(const std::string& commandLine, const std::string& workingFolder, std::string* error);
  // Starts a program from an argument vector: arguments[0] names the program
  // (found as for a command line), the other elements reach it exactly as
  // given, blanks and quotes included.
  bool Start(const std::vector<std::string>& arguments, const std::string& workingFolder, std::string* error);
  bool IsStarted() const { return pid_ > 0; }
  int Id() const { return pid_; }

  // Blocks until the process ends, without a time limit.
  WaitResult Wait();
  // Waits until the process ends or stopWaiting() gives true, whichever comes
  // first; stopWaiting is asked once at once and then every pollMilliseconds.
  WaitResult WaitUntil(const std::function<bool()>& stopWaiting, int pollMilliseconds);
  // The same, but the wait lasts past the end of the process for as long as a
  // process that it started runs on: a launcher that hands the work to another
  // process and ends at once has not finished that work. Ended means that the
  // process and every such process have ended.
  WaitResult WaitUntilAllEnded(const std::function<bool()>& stopWaiting, int pollMilliseconds);
  // True once the process has ended (never blocks).
  bool HasEnded();
  // True once the process has ended and so has every process it started that
  // still held the exit-code pipe, which each child inherits unless it closes
  // it (never blocks). A process that closed it is not waited for, nor is one
  // that the child started through Process, which gave it a pipe of its own
  // in that place.
  bool HaveAllEnded();
  // The exit code once the process has ended: the full code when the child
  // handed it over, else its 8-bit status, or 128 + the signal that ended it.
  bool ExitCode(int* code) const;

 private:
  // One waitpid on the child (waitOptions as waitpid takes them); collects
  // its status when it has ended.
  void Reap(int waitOptions);
  void Collect(int status);
  void Release();
  WaitResult WaitWhileRunning(bool (Process::*ended)(), const std::function<bool()>& stopWaiting,
                              int pollMilliseconds);

  int pid_ = -1;
  // Read end of the full-code pipe, kept after the end of the process: it
  // hangs up once every process holding the write end has ended.
  int exitChannel_ = -1;
  bool ended_ = false;
  int exitCode_ = 0;
};

// Ends the process with that id at once (Windows: TerminateProcess); true when
// it could be told to end.
bool TerminateProcessById(int pid);
// True while a process with that id exists (one that has ended but whose
// parent has not yet collected it counts as existing).
bool ProcessExists(int pid);

// The exit code the system's loader gives a program it could not load (a
// shared library it needs is missing or damaged); the loader names the
// library on the program's standard error only.
constexpr int kLoaderFailureExitCode = 127;
// A line for a log after a program ended with code: what the code says when
// the system, not the program, gave it (the loader's failure); "" otherwise.
std::string ExitCodeNote(int code);

// Ends this process with a Windows exit code. The parent that started it
// through Process receives the full value; others see its low 8 bits.
[[noreturn]] void ExitProcessWithCode(int code);
// The same, at once: no exit handler or destructor of static objects runs.
// For an exit handler that finds the process ending in a state it must not
// end in, which may not end the process a second time through exit.
[[noreturn]] void ExitProcessNowWithCode(int code);

}  // namespace platform
