// A temporary file private to the user: created exclusively under the
// temporary directory with mode 0600 and a unique name, removed when the
// object goes.
#pragma once

#include <string>

#include "platform/installer/MsiTypes.h"

namespace installer {

class MSI_CLASS_API PrivateTempFile {
 public:
  PrivateTempFile() = default;
  ~PrivateTempFile();
  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;

  // Creates the file with the given name suffix and writes content to it.
  bool Create(const std::string& suffix, const std::string& content, std::string* error);
  // Creates the file with the given name suffix as a copy of the file at
  // source, read through a small buffer so that a file of any size takes
  // little memory. *readFailed tells a source that cannot be read from a copy
  // that cannot be written.
  bool CreateCopyOf(const std::string& suffix, const std::string& source, bool* readFailed, std::string* error);
  const std::string& Path() const { return path_; }

  // Removes the file of every object still alive in this process: for a
  // process that ends without unwinding its stack (a custom action's library
  // called exit), whose objects' destructors never run.
  static void RemoveAllAlive();

 private:
  // Takes a unique name under the temporary directory, open with mode 0600;
  // -1 (with *error) when none can be made.
  int MakeName(const std::string& suffix, std::string* error);

  std::string path_;
};

}  // namespace installer
