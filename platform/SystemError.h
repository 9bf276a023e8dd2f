// The one form of the layer's error texts for a failed operation on a path:
// what was tried, the path and the system's reason, "cannot open x: reason".
#pragma once
#include <cerrno>
#include <string>

namespace platform {

// "<what> <path>: <the system's text for code>".
std::string SystemErrorText(const std::string& what, const std::string& path, int code = errno);

}  // namespace platform
