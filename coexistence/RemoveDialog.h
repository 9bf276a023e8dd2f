// The remove dialog of a product package: seven rows, each with a product
// name and a checkbox, showing one page of the remove list. The dialog's
// controls and texts belong to the package; these operations move the list's
// rows into the dialog's properties and back.
#pragma once

#include <string>
#include <vector>

#include "lib/msistd.h"

namespace coexistence {

class RemoveDialog {
 public:
  // Rows per page, page step and the bound of the paging properties.
  static constexpr long kPageSize = 7;

  // The first row of the last page of a list of rows ("COEXISTENCELST"): the
  // highest first row from which no next page is shown; 0 for one page.
  static constexpr long LastPageStart(long rows) { return rows > kPageSize ? rows - kPageSize : 0; }

  // The number of rows of the remove list, which ends at the first row
  // without a name.
  static long ListLength(const msistd::CSession& session);
  // The product codes of the list's rows ("COEXRemoveID"), in row order.
  static std::vector<std::string> ListCodes(const msistd::CSession& session);

  // Shows list rows first to first + 6 in dialog rows 0 to 6; dialog rows
  // past the end of the list come out blank and unchecked.
  static void ExportPage(const msistd::CSession& session, long first);

  // Saves the checkboxes of dialog rows 0 to 6 into the selection of list
  // rows first to first + 6; on the last page the blank rows' empty values go
  // into the rows after the list's end, which end the list anyway.
  static void ImportPage(const msistd::CSession& session, long first);
};

}  // namespace coexistence
