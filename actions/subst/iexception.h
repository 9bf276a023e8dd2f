// The one exception of the substitution helpers: a numbered error code and a
// wide message. The helpers log nothing themselves; the action that calls
// them logs the message and tells the user.
#pragma once

#include <exception>
#include <string>

namespace utils {

class iexception : public std::exception {
 public:
  iexception(int code, std::u16string message) : code_(code), message_(std::move(message)) {}
  ~iexception() override;

  int code() const { return code_; }
  const std::u16string& message() const { return message_; }

 private:
  int code_;
  std::u16string message_;
};

}  // namespace utils
