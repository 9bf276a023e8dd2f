/*
 * Keeps the log path under a mutex. Enable checks that the file can be opened, creating or
 * emptying it, and forgets the path when it cannot. Append reopens the file for each line.
 */
#include "platform/installer/InstallLogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/Environment.h"
#include "platform/FileDescriptor.h"

namespace installer {

InstallLogFile& InstallLogFile::Instance() {
  static InstallLogFile* file = new InstallLogFile();
  return *file;
}

InstallLogFile::InstallLogFile() { platform::GetEnv("QUENMARK_MSI_LOG", &path_); }

bool InstallLogFile::Enable(const std::string& path, bool append) {
  std::lock_guard<std::mutex> lock(mutex_);
  path_ = path;
  if (path_.empty()) return true;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
  if (fd < 0) {
    // A file that cannot be opened turns logging off rather than keeping a path every Append would
    // fail on.
    path_.clear();
    return false;
  }
  ::close(fd);
  return true;
}

void InstallLogFile::Append(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path_.empty()) return;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  // The whole line, also after a short write; a lost log line must not stop the install.
  (void)platform::WriteAll(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace installer
