// Values that must not reach a log: the installer keeps the values of the
// properties that a package's "MsiHiddenProperties" names out of its log,
// and everything that copies a log line elsewhere (the debugger output) has
// to keep them out as well.
#pragma once

#include <string>
#include <vector>

namespace platform {

// What a hidden value is written as.
constexpr char kHiddenValueMark[] = "**********";

// The property names of an "MsiHiddenProperties" value: separated by ";",
// blanks around a name dropped, empty names left out.
std::vector<std::string> HiddenPropertyNames(const std::string& list);

// text with every occurrence of each non-empty value replaced by the mark.
// Longer values are replaced first, so a value that holds another one is
// hidden whole rather than in part.
std::string WithValuesHidden(std::string text, std::vector<std::string> values);

}  // namespace platform
