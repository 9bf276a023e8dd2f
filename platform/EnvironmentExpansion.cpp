#include "platform/EnvironmentExpansion.h"

#include <strings.h>

#include <cstring>

#include "platform/Environment.h"

extern char** environ;

namespace platform {
namespace {

bool LookUp(const std::string& name, std::string* value) {
  if (GetEnv(name, value)) return true;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr || static_cast<std::size_t>(equals - *entry) != name.size()) continue;
    if (::strncasecmp(*entry, name.c_str(), name.size()) == 0) {
      *value = equals + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ExpandEnvironmentStrings(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t open = text.find('%', pos);
    if (open == std::string::npos) break;
    std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) break;
    out.append(text, pos, open - pos);
    std::string name = text.substr(open + 1, close - open - 1);
    std::string value;
    if (!name.empty() && LookUp(name, &value)) {
      out += value;
      pos = close + 1;
    } else {
      // Left as written; the closing "%" may open the next reference.
      out.append(text, open, close - open);
      pos = close;
    }
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace platform
