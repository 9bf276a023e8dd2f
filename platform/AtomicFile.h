// Whole-file writes that readers never see half done, and whole-file reads that
// notice a file changing under them. The message channel relies on both: a
// message file appears under its final name only when complete, and a reader
// takes only regular files whose size holds still while it reads them.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class NewFileResult {
  Written,    // the file now exists under its name with the content
  NameTaken,  // an entry of that name exists already; it was left alone
  Failed      // creating, writing, closing or renaming failed; nothing was left behind
};

// Writes content to a hidden name without commas in the folder of path (mode
// 0600), then moves it to path unless path exists. Never replaces an entry.
NewFileResult WriteNewFile(const std::string& path, const std::string& content);

enum class ReadFileResult {
  Read,        // content holds the whole file
  CannotOpen,  // missing, unreadable, a link, or not a regular file
  TooLarge,    // larger than the cap; nothing read
  ReadFailed,  // an input error while reading
  Changed      // the size changed while the file was read (its writer is still at it)
};

// Reads a regular file (links are not followed, FIFOs never block) opened for
// reading only; files above maxBytes are refused without being read.
ReadFileResult ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* content);

}  // namespace platform
