// Walks the entries that a file pattern matches, one at a time: files and
// folders alike, in the order the system gives them.
#pragma once

#include <string>

#include "platform/FileFinder.h"

namespace utils {

class file_finder {
 public:
  file_finder() = default;
  ~file_finder() = default;  // the search is closed with its holder
  file_finder(const file_finder&) = delete;
  file_finder& operator=(const file_finder&) = delete;

  // Opens a search for pattern (closing one still open). An empty pattern
  // opens none; a pattern that matches nothing leaves no search open.
  void find_first(const std::u16string& pattern);
  // Moves to the next entry; at the end the search is closed. A failure other
  // than the end throws code 20. Without an open search it does nothing.
  void next();
  // True while the search is open and holds a current entry.
  bool is_open() const { return finder_.IsOpen(); }
  // The current entry's name, without its folder.
  std::u16string file_name() const;
  void close() { finder_.Close(); }

 private:
  platform::FileFinder finder_;
};

}  // namespace utils
