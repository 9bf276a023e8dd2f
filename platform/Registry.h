// The registry (Windows: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER with string
// values). Here it is a file-backed store under the machine-state root:
//
//   <root>/registry/HKEY_CURRENT_USER/SOFTWARE/.../RunOnce/.values
//
// Each key is a folder; its string values live in the key's ".values" file.
// Key and value names are matched without regard to letter case, as on Windows.
// A change takes the key's lock, writes a new ".values" file beside the old
// one and renames it into place, so a reader never sees half a file.
//
// Operations return Windows error codes (0 for success); RegistryErrorText
// gives the system's message text for a code.
#pragma once
#include <string>

namespace platform {

enum class RegistryHive { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
const char* RegistryHiveName(RegistryHive hive);

// Windows error codes that the store returns.
namespace registry_error {
constexpr long kSuccess = 0;
constexpr long kFileNotFound = 2;       // key or value missing
constexpr long kAccessDenied = 5;       // the store's files refuse access
constexpr long kInvalidParameter = 87;  // unusable key or value name, key not open
constexpr long kBadDatabase = 1009;     // a ".values" file that cannot be read as one
constexpr long kIoFailed = 1016;        // the store's files cannot be read or written
constexpr long kKeyDeleted = 1018;      // the key vanished while it was open
}  // namespace registry_error

// The system's message text for an error code (without a trailing line break).
std::string RegistryErrorText(long code);

// An open key. Closing is automatic; the object holds no file between calls.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() { Close(); }

  // Opens an existing key; kFileNotFound when a level of the path is missing.
  // The path is backslash-separated ("SOFTWARE\\Vexla Corporation\\Channel");
  // levels may not be empty, "." or "..", begin with "." or contain "/".
  long Open(RegistryHive hive, const std::string& path);
  // Opens the key, creating the missing levels (Windows: RegCreateKeyEx).
  long Create(RegistryHive hive, const std::string& path);
  void Close();
  bool IsOpen() const { return !directory_.empty(); }

  // REG_SZ values. An empty name is the key's default value.
  long SetString(const std::string& name, const std::string& data);
  long GetString(const std::string& name, std::string* data) const;
  // kFileNotFound when the value is not there.
  long DeleteValue(const std::string& name);

  // The folder that stands for the key (for tests and diagnostics).
  const std::string& Directory() const { return directory_; }

 private:
  long OpenOrCreate(RegistryHive hive, const std::string& path, bool create);

  std::string directory_;
};

}  // namespace platform
