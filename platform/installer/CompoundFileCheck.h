// A look at a package's compound-file structure before libmsi opens it.
// libmsi trusts the sector chains of the file: a chain that leads out of the
// file or past the mini stream (a damaged or truncated package) makes it read
// through invalid memory while it opens the database. The check walks every
// chain the file declares (sector allocation table, directory, mini
// allocation table, mini stream and each stream) and refuses a file whose
// chains leave it, run short of their stream's size, or claim more sectors
// than the file holds. It reads the header, the allocation tables and the
// directory, never the streams' data.
#pragma once

#include <string>

namespace installer {

class CompoundFileCheck {
 public:
  // True when every chain of the file at path stays inside it; else false
  // with a description of the first fault in *problem.
  static bool IsWhole(const std::string& path, std::string* problem);
};

}  // namespace installer
