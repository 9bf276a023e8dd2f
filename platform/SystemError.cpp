#include "platform/SystemError.h"

#include <cstring>

namespace platform {

std::string SystemErrorText(const std::string& what, const std::string& path, int code) {
  return what + " " + path + ": " + std::strerror(code);
}

}  // namespace platform
