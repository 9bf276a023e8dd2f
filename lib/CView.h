// An installer view on a database query; made by CDatabase::OpenView.
#pragma once

#include "lib/CMSIHANDLE.h"
#include "lib/CRecord.h"

namespace msistd {

class CView : public CMSIHANDLE {
 public:
  CView() = default;
  explicit CView(const CMSIHANDLE& view) : CMSIHANDLE(view) {}
  ~CView() override = default;

  UINT Close();
  UINT Execute();
  // Executes with the values of parameters in place of the query's "?"
  // markers, in order, so no value can change what the query does.
  UINT Execute(const CRecord& parameters);
  // The next row, owned; an empty record when no row is left (reported as 259)
  // or the fetch failed.
  CRecord Fetch();
};

}  // namespace msistd
