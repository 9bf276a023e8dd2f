// An installer database; made by CSession::GetActiveDatabase.
#pragma once

#include "lib/CMSIHANDLE.h"
#include "lib/CView.h"
#include "lib/MsiChar.h"

namespace msistd {

class CDatabase : public CMSIHANDLE {
 public:
  CDatabase() = default;
  explicit CDatabase(const CMSIHANDLE& database) : CMSIHANDLE(database) {}
  ~CDatabase() override = default;

  // A view on query, owned; an empty view when the query cannot be opened.
  CView OpenView(const string& query);

  // Writes the Data stream of the Binary-table row called name to the file
  // at path; false when there is no such row or it cannot be written.
  bool StreamFileFromBinary(const string& name, const string& path);
};

}  // namespace msistd
