#include "platform/OwnUser.h"

#include <unistd.h>

namespace platform {

uid_t OwnUserId() { return ::geteuid(); }

}  // namespace platform
