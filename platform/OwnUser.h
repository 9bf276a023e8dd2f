// The user whose files and folders count as this program's own. The system
// makes every file and folder a process creates for its effective user, and
// grants or refuses access by that user too (on Windows, the user of the
// process's token). So the checks that a file or folder in a shared TEMP is
// our own compare with the effective user: the real user would refuse a
// program that runs as another user (set-user-id) its own files.
#pragma once
#include <sys/types.h>

namespace platform {

// The id of the user that owns what this process makes.
uid_t OwnUserId();

}  // namespace platform
