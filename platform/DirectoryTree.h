// Deleting a directory tree (Windows: the shell's delete operation on one
// path, silent, without confirmation and without the recycle bin).
//
// Symbolic links are never followed: a link met anywhere in the tree, also the
// path itself, is removed as a link and what it points to stays untouched.
// Each level is opened relative to the one above it, so a folder that is
// swapped for a link while the deletion runs is not entered either.
#pragma once

#include <string>

namespace platform {

// Deletes the path with everything below it (a file or a link is simply
// removed). True when nothing is left at the path, also when there was
// nothing to begin with; false with a reason in *error (may be null) when an
// entry could not be removed.
bool DeleteDirectoryTree(const std::string& path, std::string* error);

}  // namespace platform
