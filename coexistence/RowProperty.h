// Names of the properties that hold one row of the remove list or of the
// remove dialog: a stem followed by the row number in decimal ("COEXRemoveName12").
#pragma once

#include <string>

namespace coexistence {

std::string RowProperty(const std::string& stem, long row);

}  // namespace coexistence
