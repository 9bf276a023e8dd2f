// Writing a file's new content in place of the old (Windows: CreateFile with
// CREATE_ALWAYS, then WriteFile), so that a failure at any point leaves the
// old content whole: the bytes go to a new temporary file beside the target
// (created exclusively), which is renamed onto the target only once it is
// complete. A file that existed keeps its permission bits, its owner and its
// group; one whose owner and group cannot be kept is refused.
//
// A file whose permission bits allow nobody to write it stands for a file with
// the read-only attribute and is refused, as Windows refuses to open one for
// writing; so is a file this process may not write.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

enum class FileRewriteResult {
  Written,
  CannotCreate,  // read-only or not writable, a folder, a missing folder, no temporary file
  WriteFailed,   // the data could not be written, flushed or renamed into place
};

// Writes size bytes of data as the whole content of path; *error (may be null)
// says why it failed. The last error (SystemError.h) is set on failure.
FileRewriteResult RewriteFile(const std::string& path, const void* data, std::size_t size, std::string* error);

}  // namespace platform
