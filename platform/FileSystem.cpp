#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/FolderReader.h"
#include "platform/OwnUser.h"
#include "platform/TextCase.h"

namespace platform {

std::string NativePath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (name.empty()) return dir;
  std::string left = dir;
  while (left.size() > 1 && left.back() == '/') left.pop_back();
  std::size_t start = 0;
  while (start < name.size() && name[start] == '/') ++start;
  if (left == "/") return "/" + name.substr(start);
  return left + "/" + name.substr(start);
}

std::string DirectoryOf(const std::string& path) {
  std::size_t pos = path.find_last_of('/');
  if (pos == std::string::npos) return std::string();
  if (pos == 0) return "/";
  return path.substr(0, pos);
}

std::string FileNameOf(const std::string& path) {
  std::size_t pos = path.find_last_of('/');
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsAbsent(const std::string& path) {
  struct stat st;
  if (path.empty()) return true;
  if (::lstat(path.c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSize(const std::string& path, std::uint64_t* size) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  if (size != nullptr) *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
}

bool LinkFile(const std::string& existing, const std::string& newName) {
  return !existing.empty() && !newName.empty() && ::link(existing.c_str(), newName.c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool IdentityOf(const std::string& path, FileIdentity* identity) {
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  identity->device = static_cast<std::uint64_t>(st.st_dev);
  identity->inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

bool SameFile(const std::string& first, const std::string& second) {
  FileIdentity a;
  FileIdentity b;
  return IdentityOf(first, &a) && IdentityOf(second, &b) && a == b;
}

bool KeepOwnerReadWrite(int fd, OthersWrite others) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != OwnUserId()) return false;
  const mode_t now = st.st_mode & 07777;
  mode_t wanted = now | S_IRUSR | S_IWUSR;
  if (others == OthersWrite::Taken) wanted &= ~static_cast<mode_t>(S_IWGRP | S_IWOTH);
  return wanted == now || ::fchmod(fd, wanted) == 0;
}

bool MakeOwnFolder(const std::string& path, unsigned mode) {
  if (path.empty() || ::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) return false;
  // A umask that takes the owner's own bits would leave a folder that not even
  // its maker can enter, for this run and every later one.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || (st.st_mode & S_IRWXU) == S_IRWXU) return true;
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU) == 0;
}

bool CreateDirectory(const std::string& path) {
  if (path.empty()) return false;
  if (MakeOwnFolder(path, 0755)) return true;
  return errno == EEXIST && IsDirectory(path);
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  std::string parent = DirectoryOf(path);
  if (!parent.empty() && parent != path && !CreateDirectories(parent)) return false;
  return CreateDirectory(path);
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

bool ChangeDirectory(const std::string& path) {
  return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string AbsolutePath(const std::string& path) {
  return (!path.empty() && path[0] == '/') ? path : JoinPath(CurrentDirectory(), path);
}

std::string FullPath(const std::string& path) {
  std::string absolute = AbsolutePath(path);
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(absolute.c_str(), nullptr), &std::free);
  if (resolved) return resolved.get();
  // The path does not exist (yet): normalise it lexically.
  std::vector<std::string> parts;
  std::stringstream in(absolute);
  std::string piece;
  while (std::getline(in, piece, '/')) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(piece);
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool LastWriteTime(const std::string& path, std::int64_t* nanoseconds) {
  struct stat st;
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
  if (nanoseconds != nullptr)
    *nanoseconds = FileTimeNanoseconds(st.st_mtim);
  return true;
}

namespace {
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
}  // namespace

std::int64_t FileTimeNanoseconds(const struct timespec& time) {
  const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec);
  if (seconds > INT64_MAX / kNanosecondsPerSecond - 1) return INT64_MAX;
  if (seconds < INT64_MIN / kNanosecondsPerSecond + 1) return INT64_MIN;
  return seconds * kNanosecondsPerSecond + time.tv_nsec;
}

struct timespec FileTimeOfNanoseconds(std::int64_t nanoseconds) {
  std::int64_t seconds = nanoseconds / kNanosecondsPerSecond;
  std::int64_t rest = nanoseconds % kNanosecondsPerSecond;
  if (rest < 0) {  // before 1970: the nanoseconds of a file time are never negative
    rest += kNanosecondsPerSecond;
    seconds -= 1;
  }
  struct timespec time {};
  time.tv_sec = static_cast<time_t>(seconds);
  time.tv_nsec = static_cast<long>(rest);
  return time;
}

AppendResult AppendToFile(const std::string& path, const std::string& bytes, std::uint64_t limit) {
  if (path.empty()) return AppendResult::CannotOpen;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return AppendResult::CannotOpen;
  FileDescriptor file(fd);
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  // A file made here under a umask that takes the owner's own bits could not
  // be opened again for the next append.
  if (known && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)) KeepOwnerReadWrite(fd);
  if (limit > 0 && known && static_cast<std::uint64_t>(st.st_size) >= limit) return AppendResult::Full;
  return WriteAll(fd, bytes.data(), bytes.size()) ? AppendResult::Appended : AppendResult::WriteFailed;
}

bool ReadWholeFile(const std::string& path, std::string* content) {
  if (!IsRegularFile(path)) return false;
  FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return false;
  // Every read is checked: a stream copy takes a failed read (a damaged
  // disk) for the end of the file and hands out what came before it.
  std::string buffer;
  struct stat status;
  const off_t kMostReserved = 64 * 1024 * 1024;  // a larger file grows the buffer as it comes
  if (::fstat(in.get(), &status) == 0 && status.st_size > 0)
    buffer.reserve(static_cast<std::size_t>(std::min(status.st_size, kMostReserved)) + 1);
  if (!ReadUpTo(in.get(), buffer.max_size(), &buffer)) return false;
  if (content != nullptr) *content = std::move(buffer);
  return true;
}

namespace {

// Names are UTF-8: only the ASCII letters have a case of their own byte.
bool SameLetter(char a, char b) { return AsciiLower(a) == AsciiLower(b); }

// The end of the pattern after its last wildcard: every matching name ends
// with it, so names that do not are turned away before the general match.
bool EndsWithLiteralTail(const std::string& pattern, const char* name, std::size_t length) {
  std::size_t tail = pattern.size();
  while (tail > 0 && pattern[tail - 1] != '*' && pattern[tail - 1] != '?') --tail;
  const std::size_t tailLength = pattern.size() - tail;
  if (tailLength > length) return false;
  const char* end = name + (length - tailLength);
  for (std::size_t i = 0; i < tailLength; ++i)
    if (!SameLetter(pattern[tail + i], end[i])) return false;
  return true;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  return WildcardMatch(pattern, name.data(), name.size());
}

bool WildcardMatch(const std::string& pattern, const char* name, std::size_t length) {
  if (!EndsWithLiteralTail(pattern, name, length)) return false;
  // Iterative matcher with back-tracking to the last '*'.
  std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < length) {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && SameLetter(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> ListDirectory(const std::string& dir, const std::string& pattern) {
  std::vector<DirectoryEntry> entries;
  FolderReader folder(dir);
  FolderReader::Entry e;
  while (folder.Next(&e)) {
    if (!WildcardMatch(pattern, e.name, e.length)) continue;
    FolderReader::Status status;
    if (!folder.Examine(e.name, &status)) continue;  // vanished meanwhile
    DirectoryEntry entry;
    entry.name.assign(e.name, e.length);
    entry.isDirectory = status.kind == FolderReader::Kind::Directory;
    entry.isRegularFile = status.kind == FolderReader::Kind::Regular;
    entry.lastWriteNs = status.lastWriteNs;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace platform
