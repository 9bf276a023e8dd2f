// Support for the custom-action tests: a package whose Binary table holds one
// of the action libraries, with a Directory table (TARGETDIR and its child
// INSTALLDIR, "Quenmark"), run through the action host with its standard
// output and standard error (where message boxes go) in one text.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/tests/MsistdTestSupport.h"
#include "platform/TextEncoding.h"
#include "tests/support/ProgramRun.h"

namespace action_test {

struct HostResult {
  int exitStatus = -1;
  std::string output;  // "Result: n", "Install log:", the log lines; message boxes first
};

class ActionTest : public msistd_test::MsistdTest {
 protected:
  // A package with the library under the Binary name "Actions" and one
  // CustomAction row (type 1) for each entry.
  std::string BuildPackage(const std::string& library, const std::vector<std::string>& entries,
                           const std::vector<std::pair<std::string, std::string>>& properties = {}) {
    installer_test::PackageBuilder builder(Folder());
    auto all = properties;
    all.emplace_back("ProductCode", "{3C1D2E4F-0017-4A5B-8C9D-0E1F2A3B4C5D}");
    builder.AddProperties(all);
    std::vector<std::vector<std::string>> actions;
    for (const std::string& entry : entries) actions.push_back({entry, "1", "Actions", entry});
    builder.AddTable({"CustomAction", {"Action", "Type", "Source", "Target"}, {"s72", "i2", "S72", "S255"}, {"Action"},
                      actions});
    builder.AddTable({"Directory",
                      {"Directory", "Directory_Parent", "DefaultDir"},
                      {"s72", "S72", "l255"},
                      {"Directory"},
                      {{"TARGETDIR", "", "SourceDir"}, {"INSTALLDIR", "TARGETDIR", "QUENMA~1|Quenmark"}}});
    builder.AddBinary("Actions", installer_test::ReadFile(library));
    return builder.Build("actions.msi");
  }

  // The folder that TARGETDIR names in the runs, and INSTALLDIR below it.
  std::string TargetDir() const { return Folder() + "/target"; }
  std::string InstallDir() const { return TargetDir() + "/Quenmark"; }

  // Runs action of package through the action host, with TARGETDIR set to
  // TargetDir(), the given properties ("Name=value"), further host arguments
  // and environment variables, in workingFolder when one is given.
  HostResult Run(const std::string& package, const std::string& action, const std::vector<std::string>& properties,
                 const std::vector<std::string>& hostArguments = {},
                 const std::map<std::string, std::string>& environment = {}, const std::string& workingFolder = "") {
    testsupport::ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", "exec \"$0\" \"$@\" 2>&1", installer_test::BinDir() + "/actionhost", package,
                     "--action", action, "--property", "TARGETDIR=" + TargetDir()};
    for (const std::string& property : properties) {
      run.arguments.push_back("--property");
      run.arguments.push_back(property);
    }
    run.arguments.insert(run.arguments.end(), hostArguments.begin(), hostArguments.end());
    run.environment = environment;
    run.workingFolder = workingFolder;
    const testsupport::ProgramResult result = run.Run();
    return {result.exitStatus, result.output};
  }
};

// Little-endian UTF-16 bytes of a UTF-8 text, with or without a byte-order mark.
inline std::string Utf16File(const std::string& utf8, bool mark) {
  std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (char16_t unit : platform::Utf8ToUtf16(utf8)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace action_test
