/*
 * Helpers for installer tests that build packages, run programs and check installer state.
 * PackageBuilder collects table definitions in memory, and Build writes each one as a
 * tab-separated .idt file, adds a Binary table whose rows name .ibd files, and runs msibuild over
 * them. RunProgram and RunForExitCode start child programs and hand back their status.
 * SucceedsWithLittleMemoryLeft runs work in a child under an address-space cap. InstallerTest
 * resets the scratch folder and installer answers before each test, and at TearDown checks the
 * handle counts against the counts taken at SetUp.
 */
#include "InstallerTestSupport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Process.h"
#include "tests/support/ChildCheck.h"
#include "tests/support/ProgramRun.h"

namespace installer_test {

std::string BinDir() { return QUENMARK_BIN_DIR; }

void PackageBuilder::AddProperties(const std::vector<std::pair<std::string, std::string>>& properties) {
  // The fields are table name, column names, column types, key columns and rows. Each property
  // becomes one row in the order given, and duplicate names are passed through unchanged.
  TableText table{"Property", {"Property", "Value"}, {"s72", "l0"}, {"Property"}, {}};
  for (const auto& property : properties) table.rows.push_back({property.first, property.second});
  AddTable(table);
}

void PackageBuilder::AddDirectories(const Rows& rows) {
  AddTable({"Directory", {"Directory", "Directory_Parent", "DefaultDir"}, {"s72", "S72", "l255"}, {"Directory"}, rows});
}

void PackageBuilder::AddComponents(const Rows& rows) {
  AddTable({"Component",
            {"Component", "ComponentId", "Directory_", "Attributes", "Condition", "KeyPath"},
            {"s72", "S38", "s72", "i2", "S255", "S72"},
            {"Component"},
            rows});
}

void PackageBuilder::AddFiles(const Rows& rows) {
  AddTable({"File",
            {"File", "Component_", "FileName", "FileSize", "Version", "Language", "Attributes", "Sequence"},
            {"s72", "s72", "l255", "i4", "S72", "S20", "I2", "i2"},
            {"File"},
            rows});
}

void PackageBuilder::AddCustomActions(const Rows& rows) {
  AddTable({"CustomAction", {"Action", "Type", "Source", "Target"}, {"s72", "i2", "S72", "S255"}, {"Action"}, rows});
}

void PackageBuilder::AddExecuteSequence(const Rows& rows) {
  AddTable({"InstallExecuteSequence", {"Action", "Condition", "Sequence"}, {"s72", "S255", "I2"}, {"Action"}, rows});
}

// All files go under folder_/fileName.tables. Returns the package path, or an empty string after
// recording a test failure when msibuild exits non-zero.
std::string PackageBuilder::Build(const std::string& fileName) const {
  namespace fs = std::filesystem;
  const std::string tables = folder_ + "/" + fileName + ".tables";
  // This also creates the tables folder itself, which receives the .idt files and later serves as
  // msibuild's working folder.
  fs::create_directories(tables + "/Binary");
  std::vector<std::string> argv = {QUENMARK_MSIBUILD, folder_ + "/" + fileName};
  auto join = [](const std::vector<std::string>& items) {
    std::string line;
    // Items are separated by tabs and the line ends with a newline, so {"a","b"} gives "a\tb\n"
    // and an empty list gives just "\n".
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? "\t" : "") + items[i];
    return line + "\n";
  };
  // Working on a copy keeps Build const and stops repeated calls from appending the Binary table
  // to tables_ more than once.
  std::vector<TableText> all = tables_;
  if (!binaries_.empty()) {
    TableText binary{"Binary", {"Name", "Data"}, {"s72", "v0"}, {"Name"}, {}};
    for (const auto& entry : binaries_) {
      // The bytes go to Binary/<name>.ibd, and the row's Data column holds only that relative
      // path.
      std::ofstream(tables + "/Binary/" + entry.first + ".ibd", std::ios::binary) << entry.second;
      binary.rows.push_back({entry.first, entry.first + ".ibd"});
    }
    all.push_back(binary);
  }
  for (const TableText& table : all) {
    const std::string idt = tables + "/" + table.name + ".idt";
    std::ofstream out(idt, std::ios::binary);
    // The header is three lines: column names, column types, then the table name followed by its
    // key columns.
    out << join(table.columns) << join(table.types) << table.name << "\t" << join(table.keys);
    for (const auto& row : table.rows) out << join(row);
    out.close();
    argv.push_back("-i");
    argv.push_back(idt);
  }
  std::string output;
  // msibuild reads the Binary rows' files relative to its working folder.
  const int status = RunProgram(argv, &output, tables);
  EXPECT_EQ(status, 0) << "msibuild failed: " << output;
  return status == 0 ? folder_ + "/" + fileName : std::string();
}

int RunForExitCode(const std::vector<std::string>& argv) {
  platform::Process process;
  std::string error;
  // If the start fails, the error text becomes a test failure and -1 is returned.
  if (!process.Start(argv, "", &error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  process.Wait();
  int code = -1;
  // If no exit code can be read, code keeps its -1.
  EXPECT_TRUE(process.ExitCode(&code));
  return code;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output, const std::string& folder) {
  testsupport::ProgramRun run;
  // at(0) throws when argv is empty.
  run.program = argv.at(0);
  run.arguments.assign(argv.begin() + 1, argv.end());
  run.workingFolder = folder;
  const testsupport::ProgramResult result = run.Run();
  *output = result.output;
  return result.exitStatus;
}

::testing::AssertionResult CachedPackageOf(const char* productCode, std::string* path) {
  char cached[512];
  DWORD length = sizeof cached;
  // On entry length is the buffer size; on success it holds the number of characters copied, which
  // is used below. A path too long for the buffer makes the call fail, and that surfaces as an
  // assertion failure.
  const UINT result = MsiGetProductInfoA(productCode, "LocalPackage", cached, &length);
  if (result != ERROR_SUCCESS)
    return ::testing::AssertionFailure() << "the cached package of " << productCode << " is not known: " << result;
  path->assign(cached, length);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SucceedsWithLittleMemoryLeft(std::size_t memoryLeft, const std::function<bool()>& work) {
  std::string outcome;
  // Running in a child keeps the lowered limit out of the test process; outcome carries the
  // child's report when it fails.
  const bool succeeded = testsupport::CheckInChild(
      [&] {
        // The address space this process uses now, and a little more.
        unsigned long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        // The first field of statm is the total program size in pages.
        const bool measured = statm != nullptr && std::fscanf(statm, "%lu", &pages) == 1;
        if (statm != nullptr) std::fclose(statm);
        // For example, 10000 pages of 4096 bytes plus a memoryLeft of 1048576 gives a limit of
        // 42008576 bytes.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + memoryLeft;
        const struct rlimit addressSpace = {limit, limit};
        // Short-circuiting means work runs only after the measurement and the limit both
        // succeeded.
        return measured && ::setrlimit(RLIMIT_AS, &addressSpace) == 0 && work();
      },
      &outcome);
  if (succeeded) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << outcome;
}

void MakeSparseFile(const std::string& path, std::size_t bytes) {
  { std::ofstream(path, std::ios::binary) << "\xD0\xCF\x11\xE0"; }
  // Only the first four bytes are written, and the rest of the size is left unwritten. A size
  // below four truncates those bytes.
  std::filesystem::resize_file(path, bytes);
}

void LeaveAnUpgradeCutShort(const std::string& stateFile, const std::string& cached, const std::string& newPackage,
                            bool stateSecondName) {
  // The links are made before the rename, so the earlier content stays reachable under the second
  // names. create_hard_link throws if a link name already exists.
  if (stateSecondName) std::filesystem::create_hard_link(stateFile, cached + ".earlier-state");
  std::filesystem::create_hard_link(cached, cached + ".earlier");
  std::ofstream(cached + ".new", std::ios::binary) << newPackage;
  // The rename replaces the cached name, while the .earlier link keeps pointing at the old
  // content.
  std::filesystem::rename(cached + ".new", cached);
  // The state was written when the earlier version was installed, a while
  // before the new copy (file times may be as coarse as a second).
  if (!stateSecondName)
    std::filesystem::last_write_time(stateFile,
                                     std::filesystem::last_write_time(cached) - std::chrono::minutes(1));
}

void InstallerTest::SetUp() {
  MachineRootFixture::SetUp();
  folder_ = ScratchFolder() + "/files";
  std::filesystem::create_directories(folder_);
  // Both the environment variable and the stored answers are cleared, so answers set by an earlier
  // test do not carry over.
  unsetenv("QUENMARK_MSI_ANSWERS");
  QmMsiClearAnswers();
  MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
  // This baseline makes TearDown count only the double closes from this test.
  doubleClosesAtStart_ = QmMsiDoubleCloseCount();
}

void InstallerTest::TearDown() {
  EXPECT_EQ(QmMsiOpenHandleCount(), 0u) << "installer handles left open";
  EXPECT_EQ(QmMsiDoubleCloseCount(), doubleClosesAtStart_ + allowedDoubleCloses_)
      << "an installer handle was closed twice";
  // Leftover handles are closed only after the counts are checked, so the checks still see them.
  MsiCloseAllHandles();
  MachineRootFixture::TearDown();
}

std::string InstallerTest::BuildSamplePackage(const std::string& fileName, const std::string& productCode,
                                              const std::string& productName, const std::string& version) {
  PackageBuilder builder(folder_);
  // Two property names differ only in case and carry different values.
  builder.AddProperties({{"ProductCode", productCode},
                         {"ProductName", productName},
                         {"ProductVersion", version},
                         {"Manufacturer", "Quenmark Test"},
                         {"INSTALLDIR", folder_ + "/installed/"},
                         {"lowercase", "small"},
                         {"LOWERCASE", "BIG"}});
  builder.AddDirectories({{"TARGETDIR", "", "SourceDir"}, {"INSTALLDIR", "TARGETDIR", "Product"}});
  builder.AddComponents({{"Main", "{49932F62-7701-42DE-B6A5-45F9A94DBA2B}", "INSTALLDIR", "0", "", "MainFile"},
                         {"Extra", "{0A0B0C0D-1111-2222-3333-444455556666}", "INSTALLDIR", "0", "", ""}});
  builder.AddFiles({{"MainFile", "Main", "MAIN~1.TXT|main.txt", "5", "", "", "0", "1"}});
  builder.AddCustomActions({{"LogHello", "1", "TestActions", "LogHello"},
                            {"AskUser", "1", "TestActions", "AskUser"},
                            {"ReportOwnFile", "1", "TestActions", "ReportOwnFile"},
                            {"ReturnResult", "1", "TestActions", "ReturnResult"},
                            {"ReturnResultIgnored", "65", "TestActions", "ReturnResult"},
                            {"MissingEntry", "1", "TestActions", "NoSuchEntry"},
                            {"ForeignEntry", "1", "TestActions", "getpid"},  // the C library's, not the action's
                            {"MissingBinary", "1", "NoSuchBinary", "LogHello"},
                            {"ExeAction", "2", "TestActions", ""}});
  builder.AddBinary("TestActions", ReadFile(BinDir() + "/libmsitestactions.so"));
  // The explicit length keeps the embedded NUL and the text after it, 10 bytes in all.
  builder.AddBinary("Rules.CoExistence", std::string("<and>\0tail", 10));
  return builder.Build(fileName);
}

std::string InstallerTest::InstallLog(MSIHANDLE session) {
  DWORD length = 0;
  char empty[1] = {0};
  // The first call asks for the required length with an empty buffer. The second passes length + 1
  // to leave room for the terminator, and the string is then cut to the size that call reports.
  QmMsiGetInstallLog(session, empty, &length);
  std::string log(length + 1, '\0');
  DWORD size = length + 1;
  QmMsiGetInstallLog(session, &log[0], &size);
  log.resize(size);
  return log;
}

}  // namespace installer_test
