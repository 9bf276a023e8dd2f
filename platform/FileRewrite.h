// Writing a file's new content in place of the old (Windows: CreateFile with
// CREATE_ALWAYS, then WriteFile), so that a failure at any point leaves the
// old content whole: the bytes go to a new temporary file beside the target
// (created exclusively), which is renamed onto the target only once it is
// complete. A file that existed keeps its permission bits, its owner and its
// group; another user's file whose owner and group cannot be kept is refused
// (this user's own file in a group not this user's passes to this user's).
//
// A file whose permission bits allow nobody to write it stands for a file with
// the read-only attribute and is refused, as Windows refuses to open one for
// writing; so is a file this process may not write.
#pragma once
#include <cstddef>
#include <string>

#include "platform/AtomicFileWriter.h"

namespace platform {

enum class FileRewriteResult {
  Written,
  CannotCreate,  // read-only or not writable, a folder, a missing folder, no temporary file
  WriteFailed,   // the data could not be written, flushed or renamed into place
};

// For a file about to be replaced by a new one written beside it through an
// AtomicFileWriter (a rewrite, a copy over it): false, with the last error 5,
// when it is a regular file without write permission for this user (a copy
// over a read-only file fails on Windows); otherwise true, and for a regular
// file *options take its permission bits (whole, whatever the umask), owner
// and group, which the writer gives the new file before it is written. A
// missing file or one of another kind leaves *options as they are.
bool PrepareReplacement(const std::string& path, AtomicFileWriter::Options* options, std::string* error);

// Writes size bytes of data as the whole content of path; *error (may be null)
// says why it failed. The last error (SystemError.h) is set on failure.
FileRewriteResult RewriteFile(const std::string& path, const void* data, std::size_t size, std::string* error);

}  // namespace platform
