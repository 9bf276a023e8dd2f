/*
 * Appends the decimal row number to the stem: "COEXRemoveID" with row 3 gives "COEXRemoveID3".
 */
#include "coexistence/RowProperty.h"

namespace coexistence {

std::string RowProperty(const std::string& stem, long row) { return stem + std::to_string(row); }

}  // namespace coexistence
