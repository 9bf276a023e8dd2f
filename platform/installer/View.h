// A view: one SQL query on a database, executed with an optional record of
// parameters for its '?' markers, then fetched row by row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/installer/Database.h"
#include "platform/installer/Record.h"

typedef struct _LibmsiQuery LibmsiQuery;

namespace installer {

class View : public HandleObject {
 public:
  // Prepares query; null with *error = 1615 when libmsi rejects it. A
  // statement that would change the database (INSERT, UPDATE, DELETE, CREATE,
  // DROP, ALTER) is not prepared: the package is read-only, and executing it
  // fails (1627).
  static std::shared_ptr<View> Open(std::shared_ptr<Database> database, const std::string& query,
                                    UINT* error);
  ~View() override;

  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Runs the query; parameters (may be null) fill the '?' markers in order.
  // A query with markers and no record fails (1627), as does one that would
  // change the database.
  UINT Execute(const Record* parameters);
  // The next row, or null with *error = 259 at the end (1609 before Execute).
  std::shared_ptr<Record> Fetch(UINT* error);
  UINT Close();

 private:
  View(std::shared_ptr<Database> database, LibmsiQuery* native);
  void ReadColumnKinds();

  std::shared_ptr<Database> database_;
  LibmsiQuery* native_;
  bool executed_ = false;
  bool hasMarkers_ = false;  // a '?' outside quotes
  bool changesDatabase_ = false;  // never run on a read-only package
  std::vector<Record::Kind> columnKinds_;  // by column, from the column types
};

// Runs a parameterised query and returns its rows (helper for the runtime's
// own queries); false when the query cannot be prepared or executed.
bool QueryRows(const std::shared_ptr<Database>& database, const std::string& query,
               const std::vector<std::string>& parameters,
               std::vector<std::shared_ptr<Record>>* rows);

}  // namespace installer
