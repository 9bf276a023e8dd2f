// Support for the installer runtime's tests: a private machine (machine-state
// root and TEMP of the test's own), packages built with msibuild at test time,
// and child programs run with their output captured.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MachineRootFixture.h"
#include "platform/installer/MsiApi.h"

namespace installer_test {

// The folder of the built programs and libraries.
std::string BinDir();

// A table of a package in the text form msibuild imports.
struct TableText {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::string> types;  // "s72", "i2", "v0", "L255" ...
  std::vector<std::string> keys;
  std::vector<std::vector<std::string>> rows;
};

// Builds .msi packages in a folder with msibuild.
class PackageBuilder {
 public:
  explicit PackageBuilder(std::string folder) : folder_(std::move(folder)) {}

  void AddTable(const TableText& table) { tables_.push_back(table); }
  // A row of the Binary table holding bytes.
  void AddBinary(const std::string& name, const std::string& bytes) { binaries_[name] = bytes; }
  // A Property table with these rows.
  void AddProperties(const std::vector<std::pair<std::string, std::string>>& properties);
  // The Directory, Component, File, CustomAction and InstallExecuteSequence
  // tables with their usual columns, holding these rows.
  using Rows = std::vector<std::vector<std::string>>;
  void AddDirectories(const Rows& rows);
  void AddComponents(const Rows& rows);
  void AddFiles(const Rows& rows);
  void AddCustomActions(const Rows& rows);
  void AddExecuteSequence(const Rows& rows);
  // Writes the package; returns its path ("" and a test failure when msibuild fails).
  std::string Build(const std::string& fileName) const;

 private:
  std::string folder_;
  std::vector<TableText> tables_;
  std::map<std::string, std::string> binaries_;
};

// Runs a program (a full path) with arguments, in folder when one is given;
// returns its exit status (-1 when it did not exit) and puts its standard
// output into *output.
int RunProgram(const std::vector<std::string>& argv, std::string* output, const std::string& folder = "");

// Starts a program (argv[0] as the process layer finds it) through the
// platform's process layer and waits for it: its full exit code (1602, 1603
// ... whole), -1 when it could not be started.
int RunForExitCode(const std::vector<std::string>& argv);

// The path of an installed product's cached package, as the installed-products
// store gives it (MsiGetProductInfoA, "LocalPackage"); a failure names the
// code the query returned.
::testing::AssertionResult CachedPackageOf(const char* productCode, std::string* path);

// Leaves what an upgrade killed after it cached its new package leaves: second
// names of the state file as it stood and of the earlier cached package, and
// newPackage (bytes) in the cache. The state file is left as it is.
// Without stateSecondName, what earlier builds left: the earlier package's
// second name alone, and a state file last written before the new copy.
void LeaveAnUpgradeCutShort(const std::string& stateFile, const std::string& cached, const std::string& newPackage,
                            bool stateSecondName = true);

// Runs work in a child process whose address space allows only memoryLeft
// bytes more than it uses at the start: success when work returns true there.
// Callers skip under the address sanitizer, whose allocator such a limit does
// not hold.
::testing::AssertionResult SucceedsWithLittleMemoryLeft(std::size_t memoryLeft, const std::function<bool()>& work);

// Makes a sparse file of the given size (a few bytes, then holes): a large
// input that takes no room on the disk.
void MakeSparseFile(const std::string& path, std::size_t bytes);

// Fixture: a machine of the test's own (QUENMARK_MACHINE_ROOT and TEMP point
// into a fresh folder), no UI, and every installer handle closed by the end.
class InstallerTest : public MachineRootFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test's folder for packages and files, and a file name in it.
  const std::string& Folder() const { return folder_; }
  std::string PathIn(const std::string& name) const { return folder_ + "/" + name; }
  std::string TempDir() const { return ScratchFolder(); }

  // A package with Property, Directory, Component, File, CustomAction and
  // Binary tables (the test action library as "TestActions").
  std::string BuildSamplePackage(const std::string& fileName, const std::string& productCode,
                                 const std::string& productName, const std::string& version);

  // The install log of a session, as one text.
  static std::string InstallLog(MSIHANDLE session);

  // Double closes a test makes on purpose.
  UINT allowedDoubleCloses_ = 0;

 private:
  std::string folder_;
  UINT doubleClosesAtStart_ = 0;
};

// Reads a whole file ("" when missing).
using testsupport::ReadFile;

}  // namespace installer_test
