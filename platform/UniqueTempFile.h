// A unique temporary file name in a folder (the stand-in for GetTempFileName
// with a unique number of 0): the file is created empty and exclusively (a
// name that exists, as a file or a link, is never opened), private to the
// user (mode 0600). The name is the folder, the first three characters of
// the prefix, four hexadecimal digits and ".tmp". The digits come from one
// counter of the process, so no two calls of one process give one name
// before 65,536 names have been handed out; names taken are skipped.
#pragma once

#include <string>

namespace platform {

// Creates the file and gives its name; false (with LastError() set) when the
// folder is missing or not writable, or every name is taken.
bool CreateUniqueTempFile(const std::string& folder, const std::string& prefix, std::string* name);

}  // namespace platform
