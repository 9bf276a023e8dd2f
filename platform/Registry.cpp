#include "Registry.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "FileLock.h"
#include "FileSystem.h"
#include "LineFields.h"
#include "MachineState.h"
#include "TextCase.h"

namespace platform {
namespace {

const char* const kValuesFile = ".values";
const char* const kLockFile = ".lock";
const char* const kValuesHeader = "# Registry key: one string value a line, name and data separated by a tab\n";

struct RegistryValue {
  std::string name;
  std::string data;
};

// Key and value names are compared without regard to the case of their ASCII
// letters, in every locale; letter by letter, so that a look-up through a
// key's values makes no copies.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

long ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return registry_error::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return registry_error::kAccessDenied;
    default:
      return registry_error::kIoFailed;
  }
}

// Splits a backslash-separated key path into its levels; false when a level
// could escape the store or collide with the store's own files.
bool SplitKeyPath(const std::string& path, std::vector<std::string>* levels) {
  levels->clear();
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t end = path.find('\\', start);
    std::string level = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (level.empty() || level[0] == '.' || level.find('/') != std::string::npos ||
        level.find('\0') != std::string::npos)
      return false;
    levels->push_back(level);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// The entry of dir whose name equals level without regard to case; "" when none.
std::string FindLevel(const std::string& dir, const std::string& level) {
  struct CloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> handle(::opendir(dir.c_str()));
  if (!handle) return std::string();
  while (struct dirent* e = ::readdir(handle.get())) {
    std::string name = e->d_name;
    if (SameName(name, level) && IsDirectory(JoinPath(dir, name))) return name;
  }
  return std::string();
}

// --- the ".values" file: one value a line, escaped name, a tab, escaped data.

long ParseValues(const std::string& text, std::vector<RegistryValue>* values) {
  values->clear();
  std::set<std::string> names;
  std::size_t start = 0;
  bool firstLine = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // The store escapes every carriage return, so a raw one (a line end
    // left by an editor) means a file it did not write. Checked before the
    // header is passed over: with lone CR line ends the whole file is one
    // line that begins with the header's "#".
    if (line.find('\r') != std::string::npos) return registry_error::kBadDatabase;
    // The first line is the header; a value name may itself begin with "#".
    bool header = firstLine && !line.empty() && line[0] == '#';
    firstLine = false;
    if (line.empty() || header) continue;
    std::vector<std::string> fields = SplitTabs(line);
    RegistryValue value;
    if (fields.size() != 2 || !UnescapeField(fields[0], &value.name) || !UnescapeField(fields[1], &value.data))
      return registry_error::kBadDatabase;
    // A name stands once (in any letter case): with two, a change or a deletion would reach only
    // the first and the other would stand in for it afterwards.
    if (!names.insert(AsciiLowerText(value.name)).second) return registry_error::kBadDatabase;
    values->push_back(value);
  }
  return registry_error::kSuccess;
}

std::string FormatValues(const std::vector<RegistryValue>& values) {
  std::string text = kValuesHeader;
  for (const RegistryValue& v : values) text += EscapeField(v.name) + "\t" + EscapeField(v.data) + "\n";
  return text;
}

long ReadValues(const std::string& keyDir, std::vector<RegistryValue>* values) {
  values->clear();
  if (!IsDirectory(keyDir)) return registry_error::kKeyDeleted;
  std::string path = JoinPath(keyDir, kValuesFile);
  // A key without values; one whose file cannot be examined is read (and
  // fails) below, or the next change would write the key without its values.
  if (IsAbsent(path)) return registry_error::kSuccess;
  std::string text;
  errno = 0;
  if (!ReadWholeFile(path, &text)) return ErrorFromErrno(errno == 0 ? EIO : errno);
  return ParseValues(text, values);
}

// The store's files refused a change: a folder we may not write to is a
// refusal, anything else a failure of the store.
long WriteFailure(const std::string& keyDir) {
  return ::access(keyDir.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM)
             ? registry_error::kAccessDenied
             : registry_error::kIoFailed;
}

// The new file replaces the old one whole, so a reader never sees half a file.
long ReplaceValues(const std::string& keyDir, const std::vector<RegistryValue>& values) {
  if (!WriteFileAtomically(JoinPath(keyDir, kValuesFile), FormatValues(values))) return WriteFailure(keyDir);
  return registry_error::kSuccess;
}

// Reads the key's values under its lock, lets change edit them and writes
// them back when change succeeds (returns kSuccess).
template <typename Change>
long ChangeValues(const std::string& keyDir, Change change) {
  if (keyDir.empty()) return registry_error::kInvalidParameter;
  if (!IsDirectory(keyDir)) return registry_error::kKeyDeleted;
  // Two processes changing one key take turns.
  FileLock lock(JoinPath(keyDir, kLockFile), FileLock::Mode::Exclusive);
  if (!lock.IsLocked()) return WriteFailure(keyDir);
  std::vector<RegistryValue> values;
  long result = ReadValues(keyDir, &values);
  if (result != registry_error::kSuccess) return result;
  result = change(values);
  if (result != registry_error::kSuccess) return result;
  return ReplaceValues(keyDir, values);
}

std::vector<RegistryValue>::iterator FindValue(std::vector<RegistryValue>& values, const std::string& name) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (SameName(it->name, name)) return it;
  return values.end();
}

}  // namespace

const char* RegistryHiveName(RegistryHive hive) {
  return hive == RegistryHive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string RegistryErrorText(long code) {
  switch (code) {
    case registry_error::kSuccess:
      return "The operation completed successfully.";
    case registry_error::kFileNotFound:
      return "The system cannot find the file specified.";
    case registry_error::kAccessDenied:
      return "Access is denied.";
    case registry_error::kInvalidParameter:
      return "The parameter is incorrect.";
    case registry_error::kBadDatabase:
      return "The configuration registry database is corrupt.";
    case registry_error::kIoFailed:
      return "An I/O operation initiated by the registry failed unrecoverably. The registry could not "
             "read in, or write out, or flush, one of the files that contain the system's image of the "
             "registry.";
    case registry_error::kKeyDeleted:
      return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default:
      return "Unknown error " + std::to_string(code) + ".";
  }
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept : directory_(std::move(other.directory_)) {
  other.directory_.clear();
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    directory_ = std::move(other.directory_);
    other.directory_.clear();
  }
  return *this;
}

long RegistryKey::Open(RegistryHive hive, const std::string& path) { return OpenOrCreate(hive, path, false); }

long RegistryKey::Create(RegistryHive hive, const std::string& path) { return OpenOrCreate(hive, path, true); }

void RegistryKey::Close() { directory_.clear(); }

long RegistryKey::OpenOrCreate(RegistryHive hive, const std::string& path, bool create) {
  Close();
  std::vector<std::string> levels;
  if (!SplitKeyPath(path, &levels)) return registry_error::kInvalidParameter;
  std::string root = MachineStateRoot();
  if (root.empty()) return registry_error::kIoFailed;
  std::string dir = JoinPath(JoinPath(root, "registry"), RegistryHiveName(hive));
  if (!CreateDirectories(dir)) return ErrorFromErrno(errno);
  for (const std::string& level : levels) {
    std::string existing = FindLevel(dir, level);
    if (!existing.empty()) {
      dir = JoinPath(dir, existing);
      continue;
    }
    if (!create) return registry_error::kFileNotFound;
    dir = JoinPath(dir, level);
    if (!CreateDirectory(dir)) return ErrorFromErrno(errno);
  }
  directory_ = dir;
  return registry_error::kSuccess;
}

long RegistryKey::SetString(const std::string& name, const std::string& data) {
  if (name.find('\0') != std::string::npos) return registry_error::kInvalidParameter;
  return ChangeValues(directory_, [&](std::vector<RegistryValue>& values) {
    auto it = FindValue(values, name);
    if (it != values.end())
      it->data = data;  // the name keeps the letter case it was created with
    else
      values.push_back(RegistryValue{name, data});
    return registry_error::kSuccess;
  });
}

long RegistryKey::GetString(const std::string& name, std::string* data) const {
  if (directory_.empty()) return registry_error::kInvalidParameter;
  std::vector<RegistryValue> values;
  long result = ReadValues(directory_, &values);
  if (result != registry_error::kSuccess) return result;
  auto it = FindValue(values, name);
  if (it == values.end()) return registry_error::kFileNotFound;
  if (data != nullptr) *data = it->data;
  return registry_error::kSuccess;
}

long RegistryKey::DeleteValue(const std::string& name) {
  return ChangeValues(directory_, [&](std::vector<RegistryValue>& values) {
    auto it = FindValue(values, name);
    if (it == values.end()) return registry_error::kFileNotFound;
    values.erase(it);
    return registry_error::kSuccess;
  });
}

}  // namespace platform
