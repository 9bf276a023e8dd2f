#include "platform/PathInside.h"

namespace platform {

bool LiesInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() <= folder.size()) return false;
  if (path.compare(0, folder.size(), folder) != 0) return false;
  // The folder's name must end where the path's next component begins.
  return folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace platform
