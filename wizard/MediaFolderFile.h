// MediaFolderFile: files the wizard reads or opens on the medium's behalf
// (descriptions, finish texts, documents behind links). The medium names them
// by relative paths; only existing regular files whose canonical path lies
// inside one of the folders the wizard allows are taken, so a name with ".."
// or a link cannot lead the wizard out of the medium.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MediaFolderFile {
 public:
  // Texts the screens show are short; larger files are not read at all.
  static constexpr std::uint64_t kMaxTextBytes = 64 * 1024;

  // The canonical path of path when it names an existing regular file inside
  // one of folders (each made canonical too); false otherwise.
  static bool Resolve(const std::string& path, const std::vector<std::string>& folders, std::string* canonical);

  // Reads the text file as Windows reads a file opened as text: a carriage
  // return before a line feed is dropped. False, and text empty, when the file
  // is not inside folders, cannot be read or is larger than kMaxTextBytes.
  static bool ReadText(const std::string& path, const std::vector<std::string>& folders, std::string* text);
};
