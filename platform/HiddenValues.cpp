#include "platform/HiddenValues.h"

#include <algorithm>

namespace platform {

std::vector<std::string> HiddenPropertyNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::size_t first = list.find_first_not_of(" \t", start);
    if (first != std::string::npos && first < end) {
      const std::size_t last = list.find_last_not_of(" \t", end - 1);
      names.push_back(list.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return names;
}

std::string WithValuesHidden(std::string text, std::vector<std::string> values) {
  std::sort(values.begin(), values.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  const std::string mark = kHiddenValueMark;
  for (const std::string& value : values) {
    if (value.empty()) continue;
    std::string hidden;
    std::size_t from = 0;
    for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, from)) {
      hidden.append(text, from, at - from);
      hidden += mark;
      from = at + value.size();
    }
    if (from == 0) continue;  // not in the text
    hidden.append(text, from, std::string::npos);
    text = std::move(hidden);
  }
  return text;
}

}  // namespace platform
