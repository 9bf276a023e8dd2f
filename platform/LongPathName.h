// Long path names (Windows: GetLongPathName). Windows turns the 8.3 short
// names of a path into the long ones and fails for a path that does not
// exist; this file system has no short names, so an existing path is its own
// long form.
#pragma once
#include <string>

namespace platform {

// The long form of path: the path itself when an entry exists there (links
// are not followed). False for a path that names nothing, with the last error
// (SystemError.h) 3 when a folder on the way is missing, 2 when only the last
// piece is, 123 for an empty path.
bool LongPathName(const std::string& path, std::string* longPath);

}  // namespace platform
