#include "platform/installer/Database.h"

#include <libmsi.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/installer/CompoundFileCheck.h"

namespace installer {
namespace {

// libmsi reports through GLib's default log domain, for example "table not
// found" when a package lacks an optional table such as
// InstallExecuteSequence. Those are answers of ours (no rows), not faults for
// the console of Msiexec or the engine: they are shown on standard error only
// while the debug setting (QUENMARK_DEBUG_OUTPUT) is on. They bypass the
// debugger-output sink, which carries only what the system itself reports.
void ToDebugConsole(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (!platform::DebugOutputOnConsole()) return;
  std::fprintf(stderr, "libmsi%s%s%s: %s\n", domain ? " " : "", domain ? domain : "",
               (level & G_LOG_LEVEL_WARNING) ? " warning" : "", message ? message : "");
}

void RouteLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_handler(nullptr,
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                                  G_LOG_LEVEL_DEBUG),
                      ToDebugConsole, nullptr);
  });
}

}  // namespace

std::shared_ptr<Database> Database::Open(const std::string& path, UINT* error) {
  // Checked before the path reaches libmsi: only an existing regular file is a package.
  if (path.empty() || path.find('\0') != std::string::npos || !platform::IsRegularFile(path)) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  // libmsi reads through whatever sector chains the file declares: a damaged
  // package must be refused before it gets there.
  std::string damage;
  if (!CompoundFileCheck::IsWhole(path, &damage)) {
    platform::DebugOutput("Database: " + path + " cannot be opened: " + damage + "\n");
    *error = ERROR_OPEN_FAILED;
    return nullptr;
  }
  RouteLibraryMessages();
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
