#include "platform/installer/CustomActionRunner.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/Process.h"
#include "platform/installer/PrivateTempFile.h"
#include "platform/installer/View.h"

namespace installer {
namespace {

// The custom-action types this runtime carries out: a library in the Binary
// table (source type 0) called through its entry (base type 1).
constexpr int kBaseTypeMask = 0x07;
constexpr int kSourceTypeMask = 0x30;
constexpr int kDllBase = 0x01;
constexpr int kContinueOnReturn = 0x40;  // the action's return code is ignored

typedef UINT (*ActionEntry)(MSIHANDLE);

bool IsActionName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// The entry running in this process, if any: an entry that ends the process
// (a library that calls exit) would otherwise leave it with the status the
// library chose, 0 among them, and leave the library and the package's
// private copy in the temporary directory for good. On Windows such an
// action ends only its own host process, and the action fails.
struct RunningEntry {
  Session* session = nullptr;
  const std::string* action = nullptr;
  pid_t process = 0;  // a child the library forked inherits the mark, not the files
};
RunningEntry runningEntry;

void EndOfProcessDuringAnEntry() {
  if (runningEntry.action == nullptr || runningEntry.process != ::getpid()) return;
  const std::string action = *runningEntry.action;
  runningEntry.session->AppendLog("DoAction: the library of " + action + " ended the process");
  runningEntry.session->AppendLog("Action ended: " + action + ". Return value " +
                                  std::to_string(ERROR_INSTALL_FAILURE) + ".");
  PrivateTempFile::RemoveAllAlive();
  platform::ExitProcessNowWithCode(ERROR_INSTALL_FAILURE);
}

// Marks an entry as running for as long as it runs; an entry may run another
// action, whose mark then stands until it returns.
class EntryMark {
 public:
  EntryMark(Session& session, const std::string& action) : outer_(runningEntry) {
    static const bool handlerSet = std::atexit(EndOfProcessDuringAnEntry) == 0;
    (void)handlerSet;
    runningEntry = {&session, &action, ::getpid()};
  }
  ~EntryMark() { runningEntry = outer_; }
  EntryMark(const EntryMark&) = delete;
  EntryMark& operator=(const EntryMark&) = delete;

 private:
  RunningEntry outer_;
};

}  // namespace

UINT CustomActionRunner::ResultOfEntry(UINT returned) {
  switch (returned) {
    case ERROR_SUCCESS:
    case ERROR_NO_MORE_ITEMS:  // "skip the remaining actions": not a failure
      return ERROR_SUCCESS;
    case ERROR_INSTALL_USEREXIT:
    case ERROR_INSTALL_FAILURE:
    case 1604:  // installation suspended
    case ERROR_FUNCTION_NOT_CALLED:
      return returned;
    default:
      return ERROR_INSTALL_FAILURE;
  }
}

UINT CustomActionRunner::Run(const std::string& action) {
  if (!IsActionName(action)) {
    Log("DoAction: '" + action + "' is not an action name");
    return ERROR_FUNCTION_NOT_CALLED;
  }
  std::vector<std::shared_ptr<Record>> rows;
  const bool found = QueryRows(session_.GetDatabase(),
                               "SELECT `Type`, `Source`, `Target` FROM `CustomAction` WHERE `Action` = ?",
                               {action}, &rows) &&
                     !rows.empty();
  if (!found) {
    Log("DoAction: the package has no action " + action);
    return ERROR_FUNCTION_NOT_CALLED;
  }
  const Record& row = *rows.front();
  const int type = row.IsNull(1) ? 0 : std::atoi(row.TextOf(1).c_str());
  if ((type & kBaseTypeMask) != kDllBase || (type & kSourceTypeMask) != 0) {
    Log("DoAction: action " + action + " has type " + std::to_string(type) +
        "; only libraries stored in the Binary table (type 1) run here");
    return ERROR_INSTALL_FAILURE;
  }
  Log("Action start: " + action + ".");
  UINT result = RunBinaryEntry(action, row.TextOf(2), row.TextOf(3));
  if ((type & kContinueOnReturn) != 0) result = ERROR_SUCCESS;
  Log("Action ended: " + action + ". Return value " + std::to_string(result) + ".");
  return result;
}

UINT CustomActionRunner::RunBinaryEntry(const std::string& action, const std::string& binaryName,
                                        const std::string& entry) {
  std::vector<std::shared_ptr<Record>> rows;
  if (!QueryRows(session_.GetDatabase(), "SELECT `Data` FROM `Binary` WHERE `Name` = ?", {binaryName}, &rows) ||
      rows.empty() || rows.front()->At(1) == nullptr || rows.front()->At(1)->data.empty()) {
    Log("DoAction: action " + action + " names the Binary row '" + binaryName + "', which holds no library");
    return ERROR_INSTALL_FAILURE;
  }
  const std::string& data = rows.front()->At(1)->data;
  PrivateTempFile file;
  std::string error;
  if (!file.Create(".so", data, &error)) {
    Log("DoAction: cannot write the library of " + action + ": " + error);
    return ERROR_INSTALL_FAILURE;
  }
  UINT returned = ERROR_INSTALL_FAILURE;
  {
    platform::DynamicLibrary library;
    if (!library.Load(file.Path(), &error)) {
      // A temporary folder on a file system mounted "noexec" takes the file
      // but lets no library be mapped from it: the same bytes are loaded
      // from memory instead.
      std::string fromMemory;
      if (!library.LoadFromMemory(data, "msica-" + binaryName, &fromMemory)) {
        Log("DoAction: cannot load the library of " + action + ": " + error + "; from memory: " + fromMemory);
        return ERROR_INSTALL_FAILURE;
      }
      Log("DoAction: the library of " + action + " cannot be loaded from " + file.Path() + " (" + error +
          "); it is loaded from memory");
    }
    auto function = reinterpret_cast<ActionEntry>(library.Symbol(entry));
    if (entry.empty() || !function) {
      Log("DoAction: the library of " + action + " has no entry '" + entry + "'");
      return ERROR_INSTALL_FAILURE;
    }
    const EntryMark mark(session_, action);
    returned = function(sessionHandle_);
  }
  return ResultOfEntry(returned);
}

}  // namespace installer
