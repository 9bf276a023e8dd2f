// An installer database (.msi package) opened read-only over libmsi.
#pragma once

#include <memory>
#include <string>

#include "platform/installer/HandleTable.h"
#include "platform/installer/MsiApi.h"

typedef struct _LibmsiDatabase LibmsiDatabase;

namespace installer {

class Database : public HandleObject {
 public:
  // Opens the package at path; null with *error set (87 for a path that is
  // empty or not a regular file, 110 when the package cannot be read).
  static std::shared_ptr<Database> Open(const std::string& path, UINT* error);
  ~Database() override;

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  LibmsiDatabase* Native() const { return native_; }
  const std::string& Path() const { return path_; }

 private:
  Database(LibmsiDatabase* native, std::string path);

  LibmsiDatabase* native_;
  std::string path_;
};

}  // namespace installer
