// Opening a file for writing in a folder that other users may share (a TEMP
// such as a sticky /tmp): the name must not lead the write to another file.
#pragma once
#include <string>

namespace platform {

// Opens path write-only and empties it, as mode "w" does, but only when the
// name stands for a regular file of this user or for nothing (the file is then
// made with mode 0600). A link, a FIFO or a file of another user under that
// name is refused and left as it is: in a shared folder another user could
// have placed it to have the write land in a file of theirs choosing. The
// open descriptor (the caller closes it); -1 when refused or failed, with
// *reason (when given) saying why.
int OpenOwnFileEmptied(const std::string& path, std::string* reason);

}  // namespace platform
