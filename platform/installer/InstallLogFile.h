// The process-wide install log file: every session's log lines are appended
// to it as well, when one is named by MsiEnableLog or, for child processes
// (a rundll32 entry that opens a product, say), by the variable
// QUENMARK_MSI_LOG. Lines are appended one write each, so several processes
// can share one file. Msiexec writes to it directly what fails before a
// package is open.
#pragma once

#include <mutex>
#include <string>

#include "platform/installer/MsiTypes.h"

namespace installer {

class MSI_CLASS_API InstallLogFile {
 public:
  static InstallLogFile& Instance();

  // Names the file ("" stops logging); without append the file is emptied first.
  bool Enable(const std::string& path, bool append);
  void Append(const std::string& line);

 private:
  InstallLogFile();

  std::mutex mutex_;
  std::string path_;
};

}  // namespace installer
