#include "platform/installer/Database.h"

#include <libmsi.h>

#include "platform/FileSystem.h"

namespace installer {

std::shared_ptr<Database> Database::Open(const std::string& path, UINT* error) {
  // Checked before the path reaches libmsi: only an existing regular file is a package.
  if (path.empty() || path.find('\0') != std::string::npos || !platform::IsRegularFile(path)) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  GError* failure = nullptr;
  LibmsiDatabase* native = libmsi_database_new(path.c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &failure);
  if (failure) g_error_free(failure);
  if (!native) {
    *error = ERROR_OPEN_FAILED;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return std::shared_ptr<Database>(new Database(native, path));
}

Database::Database(LibmsiDatabase* native, std::string path) : native_(native), path_(std::move(path)) {}

Database::~Database() { g_object_unref(native_); }

}  // namespace installer
