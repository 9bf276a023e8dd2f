#include "common/LogFile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "platform/Clock.h"
#include "platform/FileSystem.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Paths built by the system with "\\" name the same file here with "/".
std::string FileName(const CountedString& path) { return platform::NativePath(path.CStr()); }

}  // namespace

LogFile::LogFile() : open(false), maxKB(0) {}

LogFile::~LogFile() = default;

int LogFile::Open(const CountedString& newPath, int limitKB, bool rotate) {
  open = false;
  if (newPath.length == 0) return -1;
  path = newPath;
  std::string file = FileName(path);
  bool startEmpty = rotate;
  if (rotate) {
    // Keep the previous run's file: the rename replaces ".prev" in one step.
    // Without a file (none yet, or a run cut off between its rename and its
    // first line) ".prev" stays, the last log that any run left. A file that
    // could not be moved aside (a disk error, a ".prev" that is a folder) is
    // added to: emptied, its lines would be lost.
    startEmpty = platform::RenameFile(file, file + ".prev") || platform::IsAbsent(file);
  }
  FileHandle handle(std::fopen(file.c_str(), startEmpty ? "w+b" : "a+b"));
  if (!handle) {
    maxKB = 0;
    return -2;
  }
  // A umask that took the owner's own bits would leave a log that no later
  // line (nor a later run) could open.
  platform::KeepOwnerReadWrite(::fileno(handle.get()));
  handle.reset();
  maxKB = limitKB;
  open = true;
  return 1;
}

int LogFile::Write(const CountedString& text, bool stamp) {
  if (!open) return -1;
  std::string line;
  if (stamp) line = platform::FormatUtc(platform::UtcNow(), "%Y-%m-%d %H:%M:%S") + ": ";
  line.append(text.CStr(), static_cast<std::size_t>(text.length));
  // One open, write and close per line (and a look at the size when there is
  // a limit): the line is complete on disk when Write returns.
  const std::string file = FileName(path);
  const std::uint64_t limit = maxKB > 0 ? static_cast<std::uint64_t>(static_cast<unsigned>(maxKB)) * 1024u : 0;
  platform::AppendResult appended = platform::AppendToFile(file, line, limit);
  if (appended == platform::AppendResult::Full) {
    // One full ".bak" copy is kept; the re-open starts a new file and drops ".prev".
    platform::DeleteFile(file + ".bak");
    platform::RenameFile(file, file + ".bak");
    platform::DeleteFile(file + ".prev");
    CountedString samePath(path);
    if (Open(samePath, maxKB, true) != 1) return -2;  // closed by the failed open
    // A full file that could be moved aside to neither name is added to (the
    // next line tries again, so a rename that fails for a moment loses
    // nothing), but only up to twice the limit: then it is emptied, or a
    // rename that always fails (a folder without write access) would let the
    // log grow without bound.
    appended = platform::AppendToFile(file, line, 2 * limit);
    if (appended == platform::AppendResult::Full) {
      const bool emptied = FileHandle(std::fopen(file.c_str(), "wb")) != nullptr;
      appended = emptied ? platform::AppendToFile(file, line, 0) : platform::AppendResult::CannotOpen;
    }
  }
  if (appended == platform::AppendResult::CannotOpen) {
    open = false;
    maxKB = 0;
    return -2;
  }
  return appended == platform::AppendResult::Appended ? 1 : -3;
}

int LogFile::WriteLine(const CountedString& text, bool stamp) { return Write(text + "\r\n", stamp); }

LogFile& GlobalLogInstance() {
  // Built in static storage on first use and never destroyed, so that static
  // initialisers and destructors of any translation unit may log.
  alignas(LogFile) static unsigned char storage[sizeof(LogFile)];
  static LogFile* const instance = new (storage) LogFile();
  return *instance;
}

int LogFile::GetCwd(CountedString& cwd) {
  // The layer answers "." when the directory cannot be read (removed, no access).
  const std::string current = platform::CurrentDirectory();
  const bool readable = !current.empty() && current[0] == '/';
  cwd = readable ? current.c_str() : "";
  return readable ? 0 : -999;
}

int LogFile::ChDir(const CountedString& path) { return platform::ChangeDirectory(FileName(path)) ? 0 : -1; }
