// Replacing a file's whole content so that a reader sees either the old or the
// new content, never a mixture or a truncated file: the text is written to a
// temporary file in the same folder, flushed to disk and renamed into place.
#pragma once
#include <string>

namespace platform {

// Writes content to path atomically; the new file gets mode 0644 less the umask.
// On failure the old file is left as it was, no temporary file stays behind,
// and *error (when given) says what failed.
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         std::string* error = nullptr);

}  // namespace platform
