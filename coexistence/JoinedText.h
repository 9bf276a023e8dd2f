// Lists of names and product codes written as one text, for properties and
// log lines.
#pragma once

#include <string>
#include <vector>

namespace coexistence {

// The parts in order, with separator before each part that follows some text;
// empty parts at the start therefore add no separator.
std::string Joined(const std::vector<std::string>& parts, const char* separator);

}  // namespace coexistence
