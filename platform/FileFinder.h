// A search for the entries of one folder that match a file-name pattern,
// one entry at a time (Windows: FindFirstFile, FindNextFile, FindClose).
//
// The pattern is a path whose last piece may hold the wildcards "*" and "?";
// the folder part is taken as it stands. Names are matched by the Windows
// rules: letters without regard to case (ASCII letters), "*" any run of
// characters, "?" one character; "*.*" matches every name, a "*" before a
// "." stops at the name's last dot, a "?" before a dot or at the end also
// matches nothing, and a "." before a wildcard or at the end also matches the
// end of a name without one (so "*." finds names without an extension).
// Files and folders alike are found; "." and ".." are not reported. The
// folder is read as the search goes on, never listed ahead.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class FolderReader;

class FileFinder {
 public:
  // The Windows code of a search that has no further entry. A failed First
  // leaves 2 (nothing matches), 3 (no such folder), 5 (the folder cannot be
  // read) or 123 (an empty name pattern, e.g. a pattern ending in "/") as the
  // last error (SystemError.h).
  static constexpr std::uint32_t kErrorNoMoreFiles = 18;

  struct Entry {
    std::string name;  // without the folder
    bool isDirectory = false;
  };

  FileFinder();
  ~FileFinder();  // closes the search
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // Starts a search (a search still open is closed first). True with the first
  // matching entry; false with the reason as the last error, and no search open.
  bool First(const std::string& pattern);
  // Moves to the next matching entry. False with the last error 18 at the end
  // (and when no search is open), or the code of a read error.
  bool Next();
  // Ends the search.
  void Close();

  bool IsOpen() const { return folder_ != nullptr; }
  const Entry& Current() const { return current_; }

 private:
  // Reads on until an entry matches; false at the end of the folder (last
  // error 18) or on a read error.
  bool Advance();

  std::unique_ptr<FolderReader> folder_;  // the open folder
  std::string folderPath_;
  std::string namePattern_;
  Entry current_;
};

// The Windows rules for one name against one pattern, as the search applies them.
bool FindPatternMatches(const std::string& pattern, const std::string& name);

}  // namespace platform
