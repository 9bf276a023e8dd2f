// Text fields of the line-based state files under the machine-state root
// (installed products, registry keys): one record a line, fields separated by
// tabs, each field escaped so that it holds no line break and no tab.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Backslash escapes: "\\" for a backslash, "\t", "\n" and "\r".
std::string EscapeField(const std::string& text);
// The reverse; false for a lone backslash or an unknown escape.
bool UnescapeField(const std::string& text, std::string* out);
// The tab-separated fields of one line (a line without tabs is one field).
std::vector<std::string> SplitTabs(const std::string& line);

}  // namespace platform
