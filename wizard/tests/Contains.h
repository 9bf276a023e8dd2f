// The wizard tests' check on record lines, logs and replies: whether a text
// holds a part anywhere.
#pragma once

#include <string>

namespace wizardtest {

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace wizardtest
