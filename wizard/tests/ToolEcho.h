// A tool's echo as the request dispatcher builds it from a ToolDisplay
// request: the tool's code and display name, then its other elements.
#pragma once

#include <string>

namespace wizardtest {

inline std::string ToolEcho(const std::string& code, const std::string& name, const std::string& extra) {
  return "\n<Tool>\n<CodeName>" + code + "</CodeName>\n<DisplayName>" + name + "</DisplayName>" + extra + "\n</Tool>";
}

}  // namespace wizardtest
