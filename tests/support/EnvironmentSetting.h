// Sets or removes environment variables for one test and restores every one
// of them, as it was, when the setting goes out of scope.
#pragma once

#include <string>
#include <vector>

#include "platform/Environment.h"

namespace testsupport {

class EnvironmentSetting {
 public:
  EnvironmentSetting() = default;
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;
  ~EnvironmentSetting() {
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
      if (saved->wasSet) {
        platform::SetEnv(saved->name, saved->value);
      } else {
        platform::UnsetEnv(saved->name);
      }
    }
  }
  // A null value removes the variable.
  void Set(const std::string& name, const char* value) {
    Saved saved{name, std::string(), false};
    saved.wasSet = platform::GetEnv(name, &saved.value);
    saved_.push_back(saved);
    if (value == nullptr) {
      platform::UnsetEnv(name);
    } else {
      platform::SetEnv(name, value);
    }
  }

 private:
  struct Saved {
    std::string name;
    std::string value;
    bool wasSet;
  };
  std::vector<Saved> saved_;
};

}  // namespace testsupport
