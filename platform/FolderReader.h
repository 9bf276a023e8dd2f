// FolderReader: one pass over the entries of a folder, for callers that list a
// folder again and again and keep what they learnt between passes. Each entry
// carries what the listing itself knows (its name, its inode number and, where
// the file system reports it, its kind); Examine looks at one entry relative
// to the open folder, without building its full path.
#pragma once
#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class FolderReader {
 public:
  enum class Kind { Unknown, Regular, Directory, Other };

  struct Entry {
    const char* name = nullptr;  // valid until the next call of Next
    std::size_t length = 0;
    std::uint64_t inode = 0;
    Kind kind = Kind::Unknown;  // Unknown when the listing does not tell
  };

  struct Status {
    Kind kind = Kind::Unknown;
    std::int64_t lastWriteNs = 0;  // nanoseconds since the epoch
  };

  explicit FolderReader(const std::string& dir);
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  bool IsOpen() const { return folder_ != nullptr; }
  // True when the folder could not be opened because nothing, or no folder,
  // stands at its path (an unreadable folder exists: this is false for it).
  bool Missing() const { return folder_ == nullptr && (error_ == ENOENT || error_ == ENOTDIR); }
  // The errno of a failed open, or of a read that ended the pass early; 0 when none.
  int Error() const { return error_; }

  // The next entry, "." and ".." left out; false at the end or on a read error.
  bool Next(Entry* entry);
  // Kind and last-write time of an entry of this folder, links not followed;
  // false when it is gone.
  bool Examine(const char* name, Status* status) const;

 private:
  DIR* folder_;
  int error_ = 0;
};

}  // namespace platform
