// Creation of a new file under the first free name of a series: a name that is
// already taken (by a file, a folder or a link) is never opened, only passed by.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace platform {

// Tries the names nameFor(0), nameFor(1), ... (at most attempts of them), each
// created write-only with O_EXCL, never through a link, with mode less the
// umask. The open descriptor, with *created set to its name; -1 when a name
// could not be created for a reason other than being taken (errno tells why,
// *created names it) or when every name tried was taken (errno EEXIST).
int CreateUnderFreeName(const std::function<std::string(unsigned attempt)>& nameFor, unsigned attempts,
                        mode_t mode, std::string* created);

}  // namespace platform
