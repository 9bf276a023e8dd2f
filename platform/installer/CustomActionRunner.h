// Runs a custom action of a session's package by name, as MsiDoAction does.
// Only actions of type 1 run: a library stored in the package's Binary table,
// whose entry is called with the session handle. The library is written to a
// temporary file private to the user (created exclusively, mode 0600), loaded
// from there, and the file is removed when the entry has returned.
#pragma once

#include <string>

#include "platform/installer/Session.h"

namespace installer {

class CustomActionRunner {
 public:
  CustomActionRunner(MSIHANDLE sessionHandle, Session& session)
      : sessionHandle_(sessionHandle), session_(session) {}

  // The installer's result of the action: 0, 1602, 1603, 1604, or 1626 when
  // the package has no such action.
  UINT Run(const std::string& action);

  // The installer's result for the value an entry of type 1 returned.
  static UINT ResultOfEntry(UINT returned);

 private:
  UINT RunBinaryEntry(const std::string& action, const std::string& binaryName, const std::string& entry);
  void Log(const std::string& line) { session_.AppendLog(line); }

  MSIHANDLE sessionHandle_;
  Session& session_;
};

}  // namespace installer
