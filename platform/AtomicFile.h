// Replaces a file whole: readers see the old or the new content, never a part.
#pragma once
#include <string>

namespace platform {

// Writes content to a temporary file beside path and renames it into place;
// on any failure the old file stays and error (when given) says why. The file
// holds state: its owner may read and write it and no one else may write it,
// whatever the umask.
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         std::string* error = nullptr);

}  // namespace platform
