#include "Environment.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {

bool GetEnv(const std::string& name, std::string* value) {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return false;
  if (value != nullptr) *value = v;
  return true;
}

bool GetEnvIgnoringCase(const std::string& name, std::string* value) {
  if (GetEnv(name, value)) return true;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr || static_cast<std::size_t>(equals - *entry) != name.size()) continue;
    if (::strncasecmp(*entry, name.c_str(), name.size()) == 0) {
      if (value != nullptr) *value = equals + 1;
      return true;
    }
  }
  return false;
}

std::string GetEnvOr(const std::string& name, const std::string& fallback) {
  std::string value;
  return GetEnv(name, &value) ? value : fallback;
}

bool SetEnv(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnv(const std::string& name) { return ::unsetenv(name.c_str()) == 0; }

}  // namespace platform
