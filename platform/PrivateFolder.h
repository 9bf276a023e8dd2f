// Folders that only this user may enter or change. On Windows each user's
// TEMP is private; here TEMP may be a folder that every user shares (sticky
// /tmp), so the folders the system keeps there are checked before use: a
// folder another user made, or one that others may write into, could hold
// files that the other user planted.
#pragma once
#include <string>

namespace platform {

// A real folder (not a link), owned by this user, that neither its group nor
// others may write into. False with the reason in *reason otherwise.
bool IsPrivateFolder(const std::string& path, std::string* reason);
// Makes the folder with access for this user only (0700); false when it
// cannot be made (it exists already, or its parent is missing).
bool CreatePrivateFolder(const std::string& path);

}  // namespace platform
