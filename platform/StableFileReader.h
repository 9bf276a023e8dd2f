// Whole-file reads that notice a file changing under them. The message channel
// takes only regular files (no links, folders or FIFOs) whose size holds still
// while they are read, opened for reading only.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class ReadFileResult {
  Read,        // content holds the whole file
  CannotOpen,  // missing, unreadable, a link, or not a regular file
  TooLarge,    // larger than the cap; nothing read
  ReadFailed,  // an input error while reading
  Changed      // the size changed while the file was read (its writer is still at it)
};

// Reads a regular file (links are not followed, FIFOs never block); files above
// maxBytes are refused without being read.
ReadFileResult ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string* content);

}  // namespace platform
