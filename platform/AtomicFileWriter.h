// Writes a file so that its final name shows either the old content or the
// whole new content, never a part: the data goes to a new temporary file in
// the same folder, which Commit renames onto the final name. A writer that is
// not committed deletes its temporary file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class AtomicFileWriter {
 public:
  struct Options {
    unsigned mode = 0666;     // of the new file, less the umask (unless modeWhole)
    bool replace = true;      // false: Commit never replaces an entry of the final name
    bool flushToDisk = true;  // false: no fsync, for files that need not outlive a crash
    // true: whatever the umask, the owner may read and write the new file and
    // no one else may write it (files that a program of this user reads again:
    // state, channel messages).
    bool keepOwnerAccess = false;
    // The new file's last-write time (nanoseconds since the epoch) is made at
    // least this before it takes its name, for files that readers take in
    // the order of their times: a wall clock set back meanwhile must not put
    // a new file before the ones written earlier. INT64_MIN: the time the
    // system gives.
    std::int64_t lastWriteNotBefore = INT64_MIN;
    // The owner and group the new file is given when it is created (-1: those
    // it gets from its creator); Open fails when they cannot be given, so that
    // a file replaced on another user's behalf never passes to this user.
    long owner = -1;
    long group = -1;
    // true: the new file gets mode whole, whatever the umask, set on the file
    // itself before it is written (a file replaced keeps the old one's bits).
    bool modeWhole = false;
  };

  explicit AtomicFileWriter(const std::string& finalPath);
  AtomicFileWriter(const std::string& finalPath, const Options& options);
  ~AtomicFileWriter();  // discards an uncommitted file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file (a new name, never an existing file).
  bool Open(std::string* error);
  // Writes all n bytes; false on any failure.
  bool Write(const void* data, std::size_t n, std::string* error);
  // Flushes and closes the temporary file, checking both, and renames it onto
  // the final name; then flushes the folder, so that the new name outlives a
  // power cut too. On failure the temporary file is deleted.
  bool Commit(std::string* error);
  // True when the last Commit failed only because the final name was taken
  // (writers that do not replace).
  bool NameTaken() const { return nameTaken_; }
  // Deletes the temporary file.
  void Discard();

  const std::string& FinalPath() const { return finalPath_; }

 private:
  bool MoveIntoPlace(std::string* error);

  std::string finalPath_;
  Options options_;
  std::string tempPath_;
  int fd_ = -1;
  bool nameTaken_ = false;
};

}  // namespace platform
