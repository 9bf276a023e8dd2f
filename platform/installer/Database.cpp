#include "platform/installer/Database.h"

#include <fcntl.h>
#include <libmsi.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/DebugOutput.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "platform/installer/CompoundFileCheck.h"
#include "platform/installer/Record.h"
#include "platform/installer/View.h"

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
  std::string line = "libmsi";
  if (domain != nullptr) line += std::string(" ") + domain;
  if ((level & G_LOG_LEVEL_WARNING) != 0) line += " warning";
  line += std::string(": ") + (message != nullptr ? message : "") + "\n";
  // Through the console layer: a standard error nobody reads any more must not
  // end the program with SIGPIPE.
  platform::ConsoleWriteTo(stderr, line);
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

// libmsi builds a table's columns from `_Columns` and reads through invalid
// memory when a query names a table whose columns are not numbered 1 to n (a
// damaged string pool or system table gives a column to another table, or to
// none). Every table of `_Tables` must have its columns 1 to n, and
// `_Columns` may name no other table.
bool ColumnsAreNumberedWhole(const std::shared_ptr<Database>& database, std::string* problem) {
  std::vector<std::shared_ptr<Record>> tables;
  std::vector<std::shared_ptr<Record>> columns;
  if (!QueryRows(database, "SELECT `Name` FROM `_Tables`", {}, &tables) ||
      !QueryRows(database, "SELECT `Table`, `Number` FROM `_Columns`", {}, &columns)) {
    *problem = "its table list cannot be read";
    return false;
  }
  std::map<std::string, std::set<long>> numbers;
  for (const auto& table : tables) numbers[table->TextOf(1)];
  for (const auto& column : columns) {
    const auto table = numbers.find(column->TextOf(1));
    if (table == numbers.end()) {
      *problem = "a column belongs to no table ('" + column->TextOf(1) + "')";
      return false;
    }
    table->second.insert(std::atol(column->TextOf(2).c_str()));
  }
  for (const auto& table : numbers) {
    const long count = static_cast<long>(table.second.size());
    if (count == 0 || *table.second.begin() != 1 || *table.second.rbegin() != count) {
      *problem = "the columns of table " + table.first + " are not numbered 1 to " + std::to_string(count);
      return false;
    }
  }
  return true;
}

// Reads the file once from its start to its end; false (with the reason)
// when a read fails. The bytes are not kept.
bool EveryByteReads(const std::string& path, std::string* reason) {
  const platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    *reason = platform::PathErrorText("cannot open", path);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n > 0) continue;
    if (n == 0) return true;
    if (errno == EINTR) continue;
    *reason = platform::PathErrorText("cannot read", path);
    return false;
  }
}

}  // namespace

std::shared_ptr<Database> Database::Open(const std::string& path, UINT* error) {
  // Checked before the path reaches libmsi: only an existing regular file is a package.
  if (path.empty() || path.find('\0') != std::string::npos || !platform::IsRegularFile(path)) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  // libmsi reads through whatever sector chains the file declares: a damaged
  // package must be refused before it gets there. It also takes a read that
  // fails (a bad sector of a disk or disc) for a missing stream and crashes,
  // or reads on with other bytes: every byte is read once first, and a
  // package with one that cannot be read is refused.
  std::string damage;
  if (!EveryByteReads(path, &damage) || !CompoundFileCheck::IsWhole(path, &damage)) {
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
  std::shared_ptr<Database> database(new Database(native, path));
  if (!ColumnsAreNumberedWhole(database, &damage)) {
    platform::DebugOutput("Database: " + path + " cannot be opened: " + damage + "\n");
    *error = ERROR_OPEN_FAILED;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return database;
}

Database::Database(LibmsiDatabase* native, std::string path) : native_(native), path_(std::move(path)) {}

Database::~Database() { g_object_unref(native_); }

}  // namespace installer
