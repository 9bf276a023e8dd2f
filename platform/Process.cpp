#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/DynamicLibrary.h"
#include "platform/Environment.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/ThisProcess.h"

extern char** environ;

namespace platform {

namespace {

// Names the side channel of the full exit code in a child's environment. Not
// shared: the process layer is also linked into the installer runtime, and a
// name two modules both define is one the sanitizer reports.
const char* const kExitCodeChannelVariable = "QUENMARK_EXIT_CODE_FD";

// The child finds the write end of the full-code pipe at this descriptor.
const int kChildExitChannelFd = 3;

// Children that were released while still running; their status is collected
// whenever a process is started or released, so none stays a zombie for long.
std::vector<int>& DetachedChildren() {
  static std::vector<int>* children = new std::vector<int>();
  return *children;
}

void CollectDetachedChildren() {
  std::vector<int>& children = DetachedChildren();
  for (std::size_t i = 0; i < children.size();) {
    int status = 0;
    if (::waitpid(children[i], &status, WNOHANG) == 0) {
      ++i;
      continue;
    }
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool IsRunnable(const std::string& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

bool FoundIn(const std::string& folder, const std::string& program, std::string* resolved) {
  std::string candidate = JoinPath(folder, program);
  if (!IsRunnable(candidate)) return false;
  *resolved = candidate;
  return true;
}

// For a script that exists but whose "#!" line names an interpreter that does
// not (the system then gives "No such file or directory" for the script): the
// interpreter as the line names it, a carriage return of Windows line ends
// shown as "\r". "" for anything else.
std::string MissingInterpreterNote(const std::string& program, int spawnError) {
  if (spawnError != ENOENT || !IsRegularFile(program)) return std::string();
  const FileDescriptor file(::open(program.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::string();
  char buffer[256];
  const ssize_t read = ::read(file.get(), buffer, sizeof buffer);
  if (read < 2 || buffer[0] != '#' || buffer[1] != '!') return std::string();
  std::string interpreter;
  ssize_t at = 2;
  while (at < read && buffer[at] == ' ') ++at;
  for (; at < read && buffer[at] != '\n' && buffer[at] != ' ' && buffer[at] != '\t'; ++at)
    interpreter += buffer[at] == '\r' ? std::string("\\r") : std::string(1, buffer[at]);
  return "; the interpreter its first line names cannot be found: \"" + interpreter + "\"";
}

std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  std::string path = GetEnvOr("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// A Windows program name that the system writes into its command lines
// ("rundll32.exe", "msiexec.exe", or such a name joined to the system folder):
// the stand-ins carry no ".exe" and live in the system folder, where the name
// without the suffix is looked up without regard to letter case (as Windows
// compares file names).
bool ResolveWindowsProgramName(const std::string& name, std::string* resolved) {
  constexpr std::size_t kSuffixLength = 4;  // ".exe"
  if (name.size() <= kSuffixLength || name.find_first_of("*?/") != std::string::npos ||
      !WildcardMatch(".exe", name.substr(name.size() - kSuffixLength))) {
    return false;
  }
  const std::string stem = name.substr(0, name.size() - kSuffixLength);
  const std::string folder = SystemLibraryDirectory();
  if (FoundIn(folder, stem, resolved)) return true;
  for (const DirectoryEntry& entry : ListDirectory(folder, stem)) {
    if (entry.isRegularFile && FoundIn(folder, entry.name, resolved)) return true;
  }
  return false;
}

bool IsInSystemFolder(const std::string& absolutePath) {
  return FullPath(DirectoryOf(absolutePath)) == FullPath(SystemLibraryDirectory());
}

bool ResolveProgram(const std::string& program, std::string* resolved, std::string* error) {
  if (program.find('/') != std::string::npos) {
    std::string absolute = AbsolutePath(program);
    if (IsRunnable(absolute)) {
      *resolved = absolute;
      return true;
    }
    if (IsInSystemFolder(absolute) && ResolveWindowsProgramName(FileNameOf(absolute), resolved)) return true;
    *error = "no runnable program at " + absolute;
    return false;
  }
  // The Windows order: the program's own folder and the current folder, then
  // the system folder, and PATH last, so that a folder early in PATH cannot
  // stand in for "msiexec.exe" or "rundll32.exe".
  std::vector<std::string> folders = {ProgramDirectory(), CurrentDirectory()};
  for (const std::string& folder : folders) {
    if (FoundIn(folder, program, resolved)) return true;
  }
  if (ResolveWindowsProgramName(program, resolved)) return true;
  const std::vector<std::string> pathFolders = PathFolders();
  for (const std::string& folder : pathFolders) {
    if (FoundIn(folder, program, resolved)) return true;
  }
  *error = "program " + program + " not found";
  // A file of that name that may not be run (a medium copied without its
  // execute bits) is named too: "not found" alone sends the reader of a log
  // looking for a file that is there.
  folders.insert(folders.end(), pathFolders.begin(), pathFolders.end());
  for (const std::string& folder : folders) {
    const std::string candidate = JoinPath(folder, program);
    if (IsRegularFile(candidate)) {
      *error += "; " + candidate + " is there but this user may not run it";
      break;
    }
  }
  return false;
}

// This process's environment, with the side channel named for the child: the
// descriptor it inherits and this process's id, so that a grandchild started
// by other means, which sees the same text, does not take it for its own.
std::vector<std::string> ChildEnvironment() {
  std::string prefix = std::string(kExitCodeChannelVariable) + "=";
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) == 0) continue;
    env.push_back(*entry);
  }
  env.push_back(prefix + std::to_string(kChildExitChannelFd) + "," + std::to_string(::getpid()));
  return env;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// Owns one of the spawn objects (file actions or attributes) from its init
// to its destroy.
template <class Object, int (*Init)(Object*), int (*Destroy)(Object*)>
class SpawnObject {
 public:
  SpawnObject() { Init(&object_); }
  ~SpawnObject() { Destroy(&object_); }
  SpawnObject(const SpawnObject&) = delete;
  SpawnObject& operator=(const SpawnObject&) = delete;
  Object* get() { return &object_; }

 private:
  Object object_;
};

// The actions a child performs between fork and exec.
using SpawnActions =
    SpawnObject<posix_spawn_file_actions_t, ::posix_spawn_file_actions_init, ::posix_spawn_file_actions_destroy>;
// The attributes a child starts with.
using SpawnAttributes = SpawnObject<posix_spawnattr_t, ::posix_spawnattr_init, ::posix_spawnattr_destroy>;

// Our programs ignore SIGXFSZ (FailWritesPastTheFileSizeLimit), and an ignored
// signal stays ignored across exec: a program they start (an installer, a
// custom action's program) gets the system's default instead, as it would
// from a shell, and chooses for itself.
void StartWithDefaultFileSizeSignal(SpawnAttributes& attributes) {
  sigset_t defaults;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGXFSZ);
  ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF);
}

// Reads what the child handed over: its full exit code and a line feed. The
// read end never blocks (Start makes it so).
bool ReadFullExitCode(int fd, int* code) {
  char buffer[32];
  std::size_t used = 0;
  while (used < sizeof buffer - 1) {
    ssize_t n = ::read(fd, buffer + used, sizeof buffer - 1 - used);
    if (n > 0) {
      used += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  buffer[used] = '\0';
  if (used < 2 || buffer[used - 1] != '\n') return false;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(buffer, &end, 10);
  if (errno != 0 || end != buffer + used - 1 || value < INT32_MIN || value > INT32_MAX) return false;
  *code = static_cast<int>(value);
  return true;
}

// Reads what is waiting in the pipe and drops it, a pipe's worth at most.
void DropWhatIsWaiting(int readEnd) {
  char buffer[4096];
  for (int i = 0; i < 16 && ::read(readEnd, buffer, sizeof buffer) > 0; ++i) {
  }
}

// True once no process holds the write end of the pipe any more. What they
// write there (after the full code has been read) is dropped, so that none
// of them blocks on a full pipe that nobody else reads. A poll that fails for
// another reason than a signal counts as a hang-up: a wait must not outlast
// what it cannot see.
bool HasHungUp(int readEnd) {
  pollfd entry{readEnd, POLLIN, 0};
  int ready = ::poll(&entry, 1, 0);
  if (ready < 0) return errno != EINTR;
  if ((entry.revents & POLLIN) != 0) DropWhatIsWaiting(readEnd);
  return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

Process::~Process() { Release(); }

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), exitChannel_(other.exitChannel_), ended_(other.ended_), exitCode_(other.exitCode_) {
  other.pid_ = -1;
  other.exitChannel_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = other.pid_;
    exitChannel_ = other.exitChannel_;
    ended_ = other.ended_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
    other.exitChannel_ = -1;
  }
  return *this;
}

void Process::Release() {
  if (pid_ > 0 && !ended_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) DetachedChildren().push_back(pid_);
  }
  if (exitChannel_ >= 0) ::close(exitChannel_);
  pid_ = -1;
  exitChannel_ = -1;
  ended_ = false;
  CollectDetachedChildren();
}

bool Process::Start(const std::string& commandLine, const std::string& workingFolder, std::string* error) {
  return Start(SplitCommandLine(commandLine), workingFolder, error);
}

bool Process::Start(const std::vector<std::string>& arguments, const std::string& workingFolder, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  CollectDetachedChildren();
  if (IsStarted()) {
    *error = "this process object already holds a process";
    return false;
  }
  std::vector<std::string> args = arguments;
  if (args.empty() || args[0].empty()) {
    *error = "the command line names no program";
    return false;
  }
  std::string program;
  if (!ResolveProgram(NativePath(args[0]), &program, error)) return false;
  args[0] = program;

  SpawnActions actions;
  if (!workingFolder.empty()) {
    std::string folder = FullPath(NativePath(workingFolder));
    if (!IsDirectory(folder)) {
      *error = "working folder " + folder + " is not a folder";
      return false;
    }
    ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
  }

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make the exit-code pipe: ") + std::strerror(errno);
    return false;
  }
  // Only the parent's end: its reads must never wait on the processes that
  // hold the other, which stays as the child expects it.
  if (::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK) != 0) {
    *error = std::string("cannot make the exit-code pipe: ") + std::strerror(errno);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return false;
  }
  // Moved above the child's fixed descriptor so that dup2 never meets itself.
  int writeEnd = ::fcntl(pipeEnds[1], F_DUPFD_CLOEXEC, kChildExitChannelFd + 7);
  ::close(pipeEnds[1]);
  if (writeEnd < 0) {
    *error = std::string("cannot place the exit-code pipe: ") + std::strerror(errno);
    ::close(pipeEnds[0]);
    return false;
  }
  // Standard input, output and error are shared; nothing else is inherited.
  ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd, kChildExitChannelFd);
  ::posix_spawn_file_actions_addclosefrom_np(actions.get(), kChildExitChannelFd + 1);

  std::vector<char*> argv = PointersTo(args);
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp = PointersTo(env);
  SpawnAttributes attributes;
  StartWithDefaultFileSizeSignal(attributes);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
  ::close(writeEnd);
  if (rc != 0) {
    ::close(pipeEnds[0]);
    *error = "cannot start " + program + ": " + std::strerror(rc) + MissingInterpreterNote(program, rc);
    return false;
  }
  pid_ = pid;
  exitChannel_ = pipeEnds[0];
  ended_ = false;
  exitCode_ = 0;
  return true;
}

void Process::Collect(int status) {
  ended_ = true;
  if (WIFSIGNALED(status)) {
    exitCode_ = 128 + WTERMSIG(status);
  } else {
    int low = WEXITSTATUS(status);
    int full = 0;
    bool handedOver = exitChannel_ >= 0 && ReadFullExitCode(exitChannel_, &full);
    exitCode_ = (handedOver && (full & 0xff) == low) ? full : low;
  }
}

void Process::Reap(int waitOptions) {
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, waitOptions);
  if (r == pid_) {
    Collect(status);
  } else if (r < 0 && errno != EINTR) {
    ended_ = true;  // not our child any more: nothing left to wait for
    exitCode_ = -1;
  }
}

Process::WaitResult Process::Wait() {
  if (!IsStarted()) return WaitResult::NotStarted;
  while (!ended_) Reap(0);
  return WaitResult::Ended;
}

bool Process::HasEnded() {
  if (!IsStarted()) return false;
  if (!ended_) Reap(WNOHANG);
  return ended_;
}

bool Process::HaveAllEnded() {
  if (!HasEnded()) return false;
  return exitChannel_ < 0 || HasHungUp(exitChannel_);
}

Process::WaitResult Process::WaitWhileRunning(bool (Process::*ended)(), const std::function<bool()>& stopWaiting,
                                              int pollMilliseconds) {
  if (!IsStarted()) return WaitResult::NotStarted;
  if (pollMilliseconds < 1) pollMilliseconds = 1;
  for (;;) {
    if ((this->*ended)()) return WaitResult::Ended;
    if (stopWaiting && stopWaiting()) return WaitResult::Condition;
    SleepMilliseconds(pollMilliseconds);
  }
}

Process::WaitResult Process::WaitUntil(const std::function<bool()>& stopWaiting, int pollMilliseconds) {
  return WaitWhileRunning(&Process::HasEnded, stopWaiting, pollMilliseconds);
}

Process::WaitResult Process::WaitUntilAllEnded(const std::function<bool()>& stopWaiting, int pollMilliseconds) {
  return WaitWhileRunning(&Process::HaveAllEnded, stopWaiting, pollMilliseconds);
}

bool Process::ExitCode(int* code) const {
  if (!IsStarted() || !ended_) return false;
  if (code != nullptr) *code = exitCode_;
  return true;
}

namespace {

// Writes the full code into the pipe named by the environment, but only when
// this process's parent set it up and the descriptor really is a pipe.
void HandFullExitCodeToParent(int code) {
  std::string channel;
  if (!GetEnv(kExitCodeChannelVariable, &channel)) return;
  std::size_t comma = channel.find(',');
  if (comma == std::string::npos) return;
  char* end = nullptr;
  long fd = std::strtol(channel.c_str(), &end, 10);
  if (end != channel.c_str() + comma || fd < 0 || fd > 1024) return;
  long parent = std::strtol(channel.c_str() + comma + 1, &end, 10);
  if (*end != '\0' || parent != static_cast<long>(::getppid())) return;
  struct stat st;
  if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  // The parent may have stopped listening; that must not end us by a signal.
  ::signal(SIGPIPE, SIG_IGN);
  std::string text = std::to_string(code) + "\n";
  ssize_t written = ::write(static_cast<int>(fd), text.data(), text.size());
  (void)written;  // nothing more can be done about a parent that is gone
  ::close(static_cast<int>(fd));
}

// Hands the full code to the parent and gives the status to end with: POSIX
// keeps only its low 8 bits.
int HandOverExitCode(int code) {
  HandFullExitCodeToParent(code);
  return static_cast<int>(static_cast<unsigned>(code) & 0xffu);
}

}  // namespace

std::string ExitCodeNote(int code) {
  if (code != kLoaderFailureExitCode) return std::string();
  return "exit code 127: the system could not load the program or a shared library it needs "
         "(the loader names which on the program's standard error, the console)";
}

bool TerminateProcessById(int pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0; }

bool ProcessExists(int pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void ExitProcessWithCode(int code) { std::exit(HandOverExitCode(code)); }

void ExitProcessNowWithCode(int code) { ::_exit(HandOverExitCode(code)); }

}  // namespace platform
