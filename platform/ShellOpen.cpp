#include "ShellOpen.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <vector>

#include "DebugOutput.h"
#include "Environment.h"
#include "Process.h"

namespace platform {

const char* const kShellRecordVariable = "QUENMARK_SHELL_RECORD";
const char* const kShellResultVariable = "QUENMARK_SHELL_RESULT";

namespace {

int RecordedResult() {
  std::string text;
  if (!GetEnv(kShellResultVariable, &text) || text.empty()) return kShellOpened;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return (end && *end == '\0') ? static_cast<int>(value) : kShellOpened;
}

}  // namespace

int ShellOpenDocument(const std::string& path) {
  // realpath: an existing entry, links resolved, never an address.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  struct stat st;
  if (!resolved || ::stat(resolved.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kShellFileNotFound;
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return kShellAccessDenied;
  const std::string document = resolved.get();
  std::string record;
  if (GetEnv(kShellRecordVariable, &record) && !record.empty()) {
    std::ofstream out(record, std::ios::app | std::ios::binary);
    out << "open " << document << "\n";
    return out ? RecordedResult() : kShellNoAssociation;
  }
  Process opener;
  std::string error;
  if (!opener.Start(std::vector<std::string>{"xdg-open", document}, std::string(), &error)) {
    DebugOutput("ShellOpenDocument: cannot start xdg-open: " + error + "\n");
    return kShellNoAssociation;
  }
  return kShellOpened;
}

}  // namespace platform
