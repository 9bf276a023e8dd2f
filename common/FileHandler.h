// FileHandler: the file work of the channel transport. Message files are
// written whole under a hidden name and moved into place, never over another
// file, and read only when they are regular files whose size holds still.
#pragma once

#include <string>

#include "common/CountedString.h"

class FileHandler {
 public:
  // Messages are small XML texts; a file above this size is refused unread.
  static const unsigned maxMessageBytes = 4u * 1024u * 1024u;

  FileHandler();
  virtual ~FileHandler();

  // 1 deleted, -1 not.
  int Remove(const CountedString& path);
  // 1 written; -1 not written; -2 a file of that name exists already (left as it was).
  // While the file last written waits, a new file's last-write time comes
  // after its time, so that receivers, which take the oldest first, keep the
  // order of sending also when the wall clock was set back in between.
  int WriteOut(const CountedString& path, const CountedString& text);
  // 1 read; -1 cannot open (missing, not a regular file); -2 failure while
  // reading, or the file is above maxMessageBytes; -3 the file changed size
  // while it was read.
  int ReadIn(const CountedString& path, CountedString& text);

 private:
  std::string lastWritten;  // the path of the last file written
};
