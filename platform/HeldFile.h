// A file read whole and kept open, so a reader can later tell cheaply whether
// its path still names that same, unchanged file.
//
// Keeping the file open keeps its inode allocated: a writer that replaces the
// file by rename always gives the path a new inode, which the reader sees with
// one stat of the path and no read. Files edited in place are noticed by their
// size and their modification and change times.
#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace platform {

class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Opens path (a regular file) and reads it whole; false when it cannot be
  // opened or read. A file that changed while it was read is read, but is
  // never current afterwards.
  bool Read(const std::string& path, std::string* content);

  // True while path names the file last read and it has not changed since.
  bool IsCurrent(const std::string& path) const;

 private:
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool operator==(const Identity& other) const;
  };
  static Identity IdentityOf(const struct stat& status);
  void Release();

  int fd_ = -1;
  bool stable_ = false;
  Identity identity_;
};

}  // namespace platform
