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
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace installer
