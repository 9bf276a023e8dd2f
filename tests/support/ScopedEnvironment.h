// Environment variables set for the length of one test and restored after it
// (unset again when they were unset), so that a later test in the same
// process does not inherit a folder that no longer exists.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/Environment.h"

namespace testsupport {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() {
    for (const auto& [name, saved] : saved_) {
      if (saved.first)
        platform::SetEnv(name, saved.second);
      else
        platform::UnsetEnv(name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Remember(name);
    platform::SetEnv(name, value);
  }
  void Unset(const std::string& name) {
    Remember(name);
    platform::UnsetEnv(name);
  }

 private:
  void Remember(const std::string& name) {
    if (saved_.count(name) != 0) return;
    std::string value;
    const bool set = platform::GetEnv(name, &value);
    saved_.emplace(name, std::make_pair(set, value));
  }

  std::map<std::string, std::pair<bool, std::string>> saved_;
};

}  // namespace testsupport
