// Files and directories, with the Windows conventions the system relies on:
// wildcard listing (case-insensitive '*' and '?'), last-write times and
// backslash-separated paths turned into the native form.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

// Paths the system builds with "\\" (or reads from configuration files) use "/" here.
std::string NativePath(const std::string& path);
// Joins two path pieces with exactly one "/" between them.
std::string JoinPath(const std::string& dir, const std::string& name);
// The folder part of a path (up to, not including, its last separator); "" when none.
std::string DirectoryOf(const std::string& path);
// The last component of a path.
std::string FileNameOf(const std::string& path);

bool PathExists(const std::string& path);  // any kind of entry, links not followed
// True only when the system says that nothing stands under the path (no such
// entry, or a part of it is no folder). A path that cannot be examined (a disk
// or network error, no memory) is not absent: what stands there is unknown.
bool IsAbsent(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Size in bytes of a regular file; false when it cannot be examined.
bool FileSize(const std::string& path, std::uint64_t* size);
// Gives the entry a new name, replacing a file that has that name in one step
// (Windows: MoveFileEx with MOVEFILE_REPLACE_EXISTING; MoveFile alone refuses
// an existing name): the log's rotation moves the file onto the last run's
// ".prev" this way, so that no moment is without a previous log.
bool RenameFile(const std::string& from, const std::string& to);
// A second name for an existing file (no data is copied, so it needs no free
// space); false when the new name exists already.
bool LinkFile(const std::string& existing, const std::string& newName);
bool DeleteFile(const std::string& path);
// What tells one file from every other, whatever name reaches it: its device
// and inode (Windows: the volume's serial number and the file index). Names
// that differ as text (a linked folder on the way, or, where names ignore
// case, a folder written in other letter case) have one identity when they
// stand for one file. A file replaced under its name (a rewrite through a new
// file) has a new identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  bool operator<(const FileIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};
// The identity of the entry under the path (a link itself, not what it points
// to); false when it cannot be examined.
bool IdentityOf(const std::string& path, FileIdentity* identity);
// True when both names stand for one file (IdentityOf); false when either
// cannot be examined.
bool SameFile(const std::string& first, const std::string& second);
// Gives the owner read and write on an open file of this user that lacks
// them (a file just made under a umask that took the owner's own bits, which
// no later open could reach); with OthersWrite::Taken, also takes write from
// group and others (a file a later run trusts, made under a umask of 0000).
// False when the file cannot be examined, is another user's, or its bits
// cannot be changed.
enum class OthersWrite { AsItIs, Taken };
bool KeepOwnerReadWrite(int fd, OthersWrite others = OthersWrite::AsItIs);
// Makes one new directory level with the mode less the umask, and with read,
// write and search for its owner whatever the umask; false (errno set) when
// it cannot be made, also when it exists already.
bool MakeOwnFolder(const std::string& path, unsigned mode);
// Creates one directory level (mode 0755 less the umask, the owner's bits
// always); true when it exists afterwards.
bool CreateDirectory(const std::string& path);
// Creates every missing level of the path.
bool CreateDirectories(const std::string& path);
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);
// The path taken from the current directory when relative, else as it stands
// (nothing normalised, no link resolved).
std::string AbsolutePath(const std::string& path);
// Absolute, normalised path ("." and ".." resolved, links resolved when the path exists).
std::string FullPath(const std::string& path);

// Last-write time of an entry, in nanoseconds since the epoch; false when unknown.
bool LastWriteTime(const std::string& path, std::int64_t* nanoseconds);
// A file time in nanoseconds since the epoch. File systems keep times that 64
// bits of nanoseconds cannot count (before 1677, after 2262): those are held
// at the first or last value, so they still come before or after every other.
std::int64_t FileTimeNanoseconds(const struct timespec& time);
// The other way: nanoseconds since the epoch as a file time.
struct timespec FileTimeOfNanoseconds(std::int64_t nanoseconds);

enum class AppendResult { Appended, Full, CannotOpen, WriteFailed };
// Appends the bytes to the file, creating it (mode 0666 less the umask, with
// read and write for its owner whatever the umask) when missing, with one
// open, write and close. With a limit (bytes; 0 for none)
// a file that has reached it is left as it is: Full.
AppendResult AppendToFile(const std::string& path, const std::string& bytes, std::uint64_t limit);

// Reads a whole file; false on any error (missing file, short read).
bool ReadWholeFile(const std::string& path, std::string* content);

// Windows wildcard match: '*' any run, '?' one character, letters compared
// without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);
bool WildcardMatch(const std::string& pattern, const char* name, std::size_t length);

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
  bool isRegularFile = false;
  std::int64_t lastWriteNs = 0;
};

// Entries of dir whose names match the wildcard pattern ("." and ".." left out).
std::vector<DirectoryEntry> ListDirectory(const std::string& dir, const std::string& pattern);

}  // namespace platform
