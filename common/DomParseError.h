// DomParseError: raised by DomHelper when a text is not well-formed XML (or the
// parser library is unusable). The message names the problem and, for content
// errors, the line and column where the parser stopped.
#pragma once

#include <stdexcept>
#include <string>

class DomParseError : public std::runtime_error {
 public:
  explicit DomParseError(const std::string& message) : std::runtime_error(message) {}
};
