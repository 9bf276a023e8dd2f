// The full path of a name (the stand-in for GetFullPathName): made from the
// text alone, without looking at the file system, as the system does.
//  - A drive form ("C:\dir\..\x", "c:/a/b") stays a drive form: "\" and "/"
//    both separate, the result uses "\" ("C:\x"), "." and ".." are resolved
//    and never climb above the drive's root ("C:\"). A drive-relative name
//    ("C:x") is taken from the drive's root, as no drive has a current folder here.
//  - Any other name is a path of this machine: "\" and "/" both separate, the
//    result uses "/", a relative name is taken from the current directory.
//  - A trailing separator stays ("C:\dir\" gives "C:\dir\"), and the result then
//    has no file part; neither has a root ("C:\", "/").
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct FullPathNameResult {
  std::string path;
  // Offset of the last component (the file part) in path; npos when the full
  // path is a root or ends with a separator.
  std::size_t filePart = std::string::npos;
};

// False for an empty name (last error 123) or when the current directory
// cannot be read (last error from the system); LastError() says why.
bool FullPathName(const std::string& name, FullPathNameResult* result);

}  // namespace platform
