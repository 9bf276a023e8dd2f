// Databases and views over packages built with msibuild: the rows and stream
// bytes are those msiinfo reports, '?' parameters, the end of a view.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "InstallerTestSupport.h"
#include "tests/support/ChildCheck.h"
#include "tests/support/UnreadableRegion.h"

namespace installer_test {
namespace {

const char* const kProduct = "{6A3B1C2D-0001-4A5B-8C9D-0E1F2A3B4C5D}";

class DatabaseTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    package_ = BuildSamplePackage("sample.msi", kProduct, "Sample Product", "6.1.20");
    ASSERT_FALSE(package_.empty());
    ASSERT_EQ(MsiOpenDatabaseA(package_.c_str(), MSIDBOPEN_READONLY, &database_), ERROR_SUCCESS);
  }
  void TearDown() override {
    EXPECT_EQ(MsiCloseHandle(database_), ERROR_SUCCESS);
    InstallerTest::TearDown();
  }

  // Every row of a query as tab-separated texts, fetched through the runtime.
  std::vector<std::string> Rows(const std::string& query, MSIHANDLE parameters = 0) {
    std::vector<std::string> rows;
    MSIHANDLE view = 0;
    EXPECT_EQ(MsiDatabaseOpenViewA(database_, query.c_str(), &view), ERROR_SUCCESS) << query;
    EXPECT_EQ(MsiViewExecute(view, parameters), ERROR_SUCCESS);
    MSIHANDLE record = 0;
    UINT code;
    while ((code = MsiViewFetch(view, &record)) == ERROR_SUCCESS) {
      std::string row;
      for (UINT i = 1; i <= MsiRecordGetFieldCount(record); ++i) {
        char buffer[512];
        DWORD length = sizeof buffer;
        MsiRecordGetStringA(record, i, buffer, &length);
        row += (i > 1 ? "\t" : "") + std::string(buffer);
      }
      rows.push_back(row);
      MsiCloseHandle(record);
    }
    EXPECT_EQ(code, ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(record, 0u);
    EXPECT_EQ(MsiViewClose(view), ERROR_SUCCESS);
    MsiCloseHandle(view);
    return rows;
  }

  // The data rows of a table as msiinfo exports them (three header lines dropped).
  std::vector<std::string> MsiinfoRows(const std::string& table) {
    std::string output;
    EXPECT_EQ(RunProgram({QUENMARK_MSIINFO, "export", package_, table}, &output), 0);
    std::vector<std::string> rows;
    std::stringstream lines(output);
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (i >= 3) rows.push_back(line);
    }
    return rows;
  }

  std::string package_;
  MSIHANDLE database_ = 0;
};

TEST_F(DatabaseTest, TableRowsAreThoseMsiinfoReports) {
  for (const char* table : {"Property", "Component", "Directory", "CustomAction"}) {
    std::vector<std::string> ours = Rows(std::string("SELECT * FROM `") + table + "`");
    std::vector<std::string> theirs = MsiinfoRows(table);
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours, theirs) << table;
    EXPECT_FALSE(ours.empty()) << table;
  }
}

TEST_F(DatabaseTest, SelectedColumnsAndQuotedLiterals) {
  EXPECT_EQ(Rows("SELECT `Value` FROM `Property` WHERE `Property` = 'ProductName'"),
            std::vector<std::string>{"Sample Product"});
  EXPECT_EQ(Rows("SELECT `Type`, `Target` FROM `CustomAction` WHERE `Action`='LogHello'"),
            std::vector<std::string>{"1\tLogHello"});
  // Integer columns read as integers.
  MSIHANDLE view = 0;
  ASSERT_EQ(MsiDatabaseOpenViewA(database_, "SELECT `Type` FROM `CustomAction` WHERE `Action`='ExeAction'", &view),
            ERROR_SUCCESS);
  ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
  MSIHANDLE record = 0;
  ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
  EXPECT_EQ(MsiRecordGetInteger(record, 1), 2);
  EXPECT_EQ(MsiRecordDataSize(record, 1), sizeof(int));
  MsiCloseHandle(record);
  MsiCloseHandle(view);
}

TEST_F(DatabaseTest, QueriesOfTheCustomActionsWork) {
  // The queries the custom-action libraries send, as they write them.
  std::vector<std::string> names = Rows("SELECT Name FROM Binary");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Rules.CoExistence", "TestActions"}));
  MSIHANDLE view = 0;
  for (const char* query : {"SELECT Data FROM Binary WHERE Name='Rules.CoExistence'",
                            "SELECT * FROM Binary WHERE `Name`='Rules.CoExistence'"}) {
    ASSERT_EQ(MsiDatabaseOpenViewA(database_, query, &view), ERROR_SUCCESS) << query;
    ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
    MSIHANDLE record = 0;
    ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS) << query;
    const UINT dataField = MsiRecordGetFieldCount(record);  // Data is the last column
    EXPECT_EQ(MsiRecordDataSize(record, dataField), 10u) << query;
    MsiCloseHandle(record);
    EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS);
    MsiCloseHandle(view);
  }
}

TEST_F(DatabaseTest, ParametersAreBoundFromTheExecuteRecord) {
  MSIHANDLE parameters = MsiCreateRecord(1);
  // A value that would change a query pasted into the text stays a value.
  MsiRecordSetStringA(parameters, 1, "x' OR '1'='1");
  EXPECT_TRUE(Rows("SELECT `Value` FROM `Property` WHERE `Property` = ?", parameters).empty());
  MsiRecordSetStringA(parameters, 1, "ProductVersion");
  EXPECT_EQ(Rows("SELECT `Value` FROM `Property` WHERE `Property` = ?", parameters),
            std::vector<std::string>{"6.1.20"});
  MsiCloseHandle(parameters);
  // Markers without a record fail; a '?' inside quotes is no marker.
  const struct {
    const char* query;
    UINT result;
  } cases[] = {
      {"SELECT `Value` FROM `Property` WHERE `Property` = ?", ERROR_FUNCTION_FAILED},
      {"SELECT `Value` FROM `Property` WHERE `Property` = 'ProductVersion' OR `Value` = ?", ERROR_FUNCTION_FAILED},
      {"SELECT `Value` FROM `Property` WHERE `Property` = '?'", ERROR_SUCCESS},
  };
  for (const auto& c : cases) {
    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewA(database_, c.query, &view), ERROR_SUCCESS) << c.query;
    EXPECT_EQ(MsiViewExecute(view, 0), c.result) << c.query;
    MsiCloseHandle(view);
  }
}

// Packages are read-only: a statement that would change one is prepared but
// fails when executed, and the tables stay as the package has them. Each runs
// in a child, since one that crashes must not end the test's process.
TEST_F(DatabaseTest, StatementsThatWouldChangeThePackageFail) {
  const char* const statements[] = {
      "DELETE FROM `Property` WHERE `Property` = 'ProductVersion'",
      "UPDATE `Property` SET `Value` = '9.9' WHERE `Property` = 'ProductVersion'",
      "INSERT INTO `Property` (`Property`, `Value`) VALUES ('Added', 'x')",
      "INSERT INTO `Property` (`Property`, `Value`) VALUES ('Added', 'TEMPORARY')",
      "CREATE TABLE `Extra` (`Key` CHAR(72) NOT NULL PRIMARY KEY `Key`)",
      "DROP TABLE `Property`",
      "ALTER TABLE `Property` HOLD",
      "  delete FROM `Property`",
      "\fDROP TABLE `Property`",
      "\f\fDELETE FROM `Property`",
  };
  auto sorted = [](std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  const std::vector<std::string> package = sorted(MsiinfoRows("Property"));
  ASSERT_FALSE(package.empty());
  auto failsAndChangesNothing = [&](const char* statement) {
    MSIHANDLE view = 0;
    if (MsiDatabaseOpenViewA(database_, statement, &view) != ERROR_SUCCESS) return false;
    const UINT executed = MsiViewExecute(view, 0);
    MSIHANDLE record = 0;
    const UINT fetched = MsiViewFetch(view, &record);
    MsiCloseHandle(view);
    return executed == ERROR_FUNCTION_FAILED && fetched == ERROR_INVALID_HANDLE_STATE &&
           sorted(Rows("SELECT `Property`, `Value` FROM `Property`")) == package;
  };
  for (const char* statement : statements) {
    std::string outcome;
    EXPECT_TRUE(testsupport::CheckInChild([&] { return failsAndChangesNothing(statement); }, &outcome))
        << statement << ": " << outcome;
  }
  // Reading queries in any letter case still run.
  EXPECT_EQ(Rows("  select `Value` FROM `Property` WHERE `Property` = 'ProductVersion'"),
            std::vector<std::string>{"6.1.20"});
}

// A custom action may add rows for its session only: an INSERT ending in
// TEMPORARY runs, the row is there for the queries of this handle, and the
// package keeps its own rows.
TEST_F(DatabaseTest, TemporaryRowsAreAddedForTheSessionOnly) {
  const std::vector<std::string> package = MsiinfoRows("Property");
  std::string outcome;
  EXPECT_TRUE(testsupport::CheckInChild(
      [&] {
        MSIHANDLE view = 0;
        if (MsiDatabaseOpenViewA(database_,
                                 "insert INTO `Property` (`Property`, `Value`) VALUES ('Added', 'x') temporary ",
                                 &view) != ERROR_SUCCESS)
          return false;
        const UINT executed = MsiViewExecute(view, 0);
        MsiCloseHandle(view);
        return executed == ERROR_SUCCESS &&
               Rows("SELECT `Value` FROM `Property` WHERE `Property` = 'Added'") == std::vector<std::string>{"x"};
      },
      &outcome))
      << outcome;
  EXPECT_EQ(MsiinfoRows("Property"), package);
}

TEST_F(DatabaseTest, FetchEndsWith259AndAgainAfterTheEnd) {
  MSIHANDLE view = 0;
  ASSERT_EQ(MsiDatabaseOpenViewA(database_, "SELECT `Action` FROM `CustomAction` WHERE `Action` = 'LogHello'", &view),
            ERROR_SUCCESS);
  MSIHANDLE record = 0;
  EXPECT_EQ(MsiViewFetch(view, &record), ERROR_INVALID_HANDLE_STATE);  // not executed yet
  ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
  ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
  MsiCloseHandle(record);
  EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(record, 0u);
  EXPECT_EQ(MsiViewFetch(view, &record), ERROR_NO_MORE_ITEMS);
  // Executing again starts over.
  ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
  ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
  MsiCloseHandle(record);
  EXPECT_EQ(MsiViewClose(view), ERROR_SUCCESS);
  MsiCloseHandle(view);
}

TEST_F(DatabaseTest, BadQueriesAndPackagesAreRefused) {
  MSIHANDLE view = 0;
  EXPECT_EQ(MsiDatabaseOpenViewA(database_, "SELEKT nonsense", &view), ERROR_BAD_QUERY_SYNTAX);
  EXPECT_EQ(view, 0u);
  EXPECT_EQ(MsiDatabaseOpenViewA(database_, "SELECT * FROM `NoSuchTable`", &view), ERROR_BAD_QUERY_SYNTAX);
  // A quote that is never closed, at the end of the text too, is a syntax error.
  for (const char* query : {"SELECT * FROM `", "SELECT * FROM `Property` WHERE `Property` = '",
                            "SELECT `Value` FROM `Property` ORDER BY `", "SELECT * FROM `Property",
                            "SELECT `Value`, d`.`Property` FROM `Property`, `"}) {
    EXPECT_EQ(MsiDatabaseOpenViewA(database_, query, &view), ERROR_BAD_QUERY_SYNTAX) << query;
  }
  // A quote of one kind inside the other is text.
  ASSERT_EQ(MsiDatabaseOpenViewA(database_, "SELECT `Value` FROM `Property` WHERE `Property` = 'it`s'", &view),
            ERROR_SUCCESS);
  MsiCloseHandle(view);
  view = 0;
  EXPECT_EQ(MsiDatabaseOpenViewA(0, "SELECT * FROM `Property`", &view), ERROR_INVALID_HANDLE);

  MSIHANDLE other = 0;
  EXPECT_EQ(MsiOpenDatabaseA(PathIn("missing.msi").c_str(), MSIDBOPEN_READONLY, &other), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiOpenDatabaseA(Folder().c_str(), MSIDBOPEN_READONLY, &other), ERROR_INVALID_PARAMETER);
  std::ofstream(PathIn("garbage.msi")) << "not a package";
  EXPECT_EQ(MsiOpenDatabaseA(PathIn("garbage.msi").c_str(), MSIDBOPEN_READONLY, &other), ERROR_OPEN_FAILED);
  EXPECT_EQ(other, 0u);
}

// libmsi's own messages (a query of a table the package lacks) reach standard
// error only with the debug setting, and through the console layer: a standard
// error that nobody reads any more does not end the program.
TEST_F(DatabaseTest, LibraryMessagesReachStandardErrorOnlyWithTheDebugSetting) {
  const auto openMissingTable = [this] {
    MSIHANDLE view = 0;
    return MsiDatabaseOpenViewA(database_, "SELECT * FROM `NoSuchTable`", &view);
  };
  testsupport::ScopedEnvironment environment;
  environment.Unset("QUENMARK_DEBUG_OUTPUT");
  testing::internal::CaptureStderr();
  EXPECT_EQ(openMissingTable(), ERROR_BAD_QUERY_SYNTAX);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  environment.Set("QUENMARK_DEBUG_OUTPUT", "1");
  testing::internal::CaptureStderr();
  EXPECT_EQ(openMissingTable(), ERROR_BAD_QUERY_SYNTAX);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown.rfind("libmsi", 0), 0u) << shown;
  EXPECT_EQ(shown.back(), '\n') << shown;

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // as a console program starts
    ::close(ends[0]);            // the reader has gone
    ::dup2(ends[1], STDERR_FILENO);
    ::_exit(openMissingTable() == ERROR_BAD_QUERY_SYNTAX ? 0 : 2);
  }
  ::close(ends[0]);
  ::close(ends[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A package whose sector chains lead out of the file (a damaged disk, a
// copy cut short) is refused as a package that cannot be opened: the
// library below would read through them.
TEST_F(DatabaseTest, PackagesWithBrokenSectorChainsAreRefused) {
  const std::string bytes = ReadFile(package_);
  ASSERT_GT(bytes.size(), 0x200u);
  auto word = [](const std::string& data, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
  };
  // The first link of the mini allocation table that a stream follows.
  const std::size_t sectorSize = std::size_t{1} << (static_cast<unsigned char>(bytes[0x1E]));
  const std::size_t miniFat = (word(bytes, 0x3C) + 1) * sectorSize;
  std::size_t link = miniFat;
  while (link < miniFat + sectorSize && word(bytes, link) >= 0xFFFFFFFEu) link += 4;
  ASSERT_LT(link, miniFat + sectorSize);

  std::vector<std::pair<std::string, std::string>> damaged;
  for (uint32_t value : {0x00570006u, 0x5Eu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string copy = bytes;
    for (int i = 0; i < 4; ++i) copy[link + i] = static_cast<char>(value >> (8 * i));
    damaged.emplace_back("mini link " + std::to_string(value), copy);
  }
  // The end of the first chain of the mini allocation table marked free.
  std::size_t end = miniFat;
  while (end < miniFat + sectorSize && word(bytes, end) != 0xFFFFFFFEu) end += 4;
  ASSERT_LT(end, miniFat + sectorSize);
  damaged.emplace_back("chain without its end", bytes);
  for (int i = 0; i < 4; ++i) damaged.back().second[end + i] = static_cast<char>(0xFF);
  damaged.emplace_back("cut short", bytes.substr(0, bytes.size() / 2));
  damaged.emplace_back("header only", bytes.substr(0, 0x200));
  for (const auto& c : damaged) {
    const std::string path = PathIn("damaged.msi");
    testsupport::WriteFile(path, c.second);
    MSIHANDLE handle = 0;
    EXPECT_EQ(MsiOpenDatabaseA(path.c_str(), MSIDBOPEN_READONLY, &handle), ERROR_OPEN_FAILED) << c.first;
    EXPECT_EQ(MsiOpenPackageA(path.c_str(), &handle), ERROR_INSTALL_PACKAGE_OPEN_FAILED) << c.first;
    EXPECT_EQ(handle, 0u) << c.first;
  }
  // The package itself still opens.
  MSIHANDLE session = 0;
  ASSERT_EQ(MsiOpenPackageA(package_.c_str(), &session), ERROR_SUCCESS);
  EXPECT_EQ(MsiCloseHandle(session), ERROR_SUCCESS);
}

// A package with a bad sector among its streams (reading it fails with an
// I/O error) is refused as a package that cannot be opened: the library below
// took the failed read for a missing stream and crashed, or read on with
// other bytes. The sectors of the allocation tables and the directory, which
// the structure check reads, stay readable.
TEST_F(DatabaseTest, PackagesWithAnUnreadableSectorAreRefused) {
  const std::string bytes = ReadFile(package_);
  ASSERT_GT(bytes.size(), 0x200u);
  auto word = [&](std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  const std::size_t sectorSize = std::size_t{1} << (static_cast<unsigned char>(bytes[0x1E]));
  // The first sector that the check reads after the header: the streams lie before it.
  uint32_t firstTableSector = std::min(word(0x30), word(0x3C));
  for (std::size_t i = 0; i < 109 && i < word(0x2C); ++i) firstTableSector = std::min(firstTableSector, word(0x4C + 4 * i));
  const std::uint64_t streamsEnd = (std::uint64_t{firstTableSector} + 1) * sectorSize;
  ASSERT_GT(streamsEnd, 4 * sectorSize);
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> regions = {
      {sectorSize, streamsEnd}, {sectorSize, 2 * sectorSize}, {streamsEnd - sectorSize, streamsEnd}};
  for (const auto& [from, to] : regions) {
    SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
    std::string outcome;
    EXPECT_TRUE(testsupport::CheckInChild(
        [&, from = from, to = to] {
          const testsupport::UnreadableRegion bad(package_, from, to);
          MSIHANDLE handle = 0;
          return MsiOpenDatabaseA(package_.c_str(), MSIDBOPEN_READONLY, &handle) == ERROR_OPEN_FAILED &&
                 MsiOpenPackageA(package_.c_str(), &handle) == ERROR_INSTALL_PACKAGE_OPEN_FAILED && handle == 0;
        },
        &outcome))
        << outcome;
  }
  // Readable again, the package opens.
  MSIHANDLE session = 0;
  ASSERT_EQ(MsiOpenPackageA(package_.c_str(), &session), ERROR_SUCCESS);
  EXPECT_EQ(MsiCloseHandle(session), ERROR_SUCCESS);
}

// A package whose column list lost a column of a table (a damaged string
// pool or system table) is refused when it is opened: a query of that table
// would make the library below read through invalid memory.
TEST_F(DatabaseTest, PackagesWithAGapInATablesColumnsAreRefused) {
  const std::string damaged = PathIn("gap.msi");
  testsupport::WriteFile(damaged, ReadFile(package_));
  std::string output;
  ASSERT_EQ(RunProgram({QUENMARK_MSIBUILD, damaged, "-q", "DELETE FROM `_Columns` WHERE `Table`='File' AND `Number`=2"},
                       &output),
            0)
      << output;
  MSIHANDLE handle = 0;
  EXPECT_EQ(MsiOpenDatabaseA(damaged.c_str(), MSIDBOPEN_READONLY, &handle), ERROR_OPEN_FAILED);
  EXPECT_EQ(MsiOpenPackageA(damaged.c_str(), &handle), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
  EXPECT_EQ(handle, 0u);
}

TEST_F(DatabaseTest, BinaryStreamsHaveTheBytesMsiinfoExtracts) {
  for (const char* name : {"TestActions", "Rules.CoExistence"}) {
    std::string expected;
    ASSERT_EQ(RunProgram({QUENMARK_MSIINFO, "extract", package_, std::string("Binary.") + name}, &expected), 0);
    MSIHANDLE parameters = MsiCreateRecord(1);
    MsiRecordSetStringA(parameters, 1, name);
    MSIHANDLE view = 0;
    ASSERT_EQ(MsiDatabaseOpenViewA(database_, "SELECT `Name`, `Data` FROM `Binary` WHERE `Name` = ?", &view),
              ERROR_SUCCESS);
    ASSERT_EQ(MsiViewExecute(view, parameters), ERROR_SUCCESS);
    MSIHANDLE record = 0;
    ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
    EXPECT_EQ(MsiRecordDataSize(record, 2), expected.size());

    // Whole, in one read of the full size.
    DWORD left = 0;
    EXPECT_EQ(MsiRecordReadStream(record, 2, nullptr, &left), ERROR_SUCCESS);
    EXPECT_EQ(left, expected.size());
    std::string whole(expected.size() + 10, '\0');
    DWORD size = static_cast<DWORD>(whole.size());
    ASSERT_EQ(MsiRecordReadStream(record, 2, &whole[0], &size), ERROR_SUCCESS);
    EXPECT_EQ(size, expected.size());
    whole.resize(size);
    EXPECT_TRUE(whole == expected) << name;
    size = 10;
    EXPECT_EQ(MsiRecordReadStream(record, 2, &whole[0], &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);  // the end of the stream
    // A stream field is not a text.
    char text[4];
    DWORD length = sizeof text;
    EXPECT_EQ(MsiRecordGetStringA(record, 2, text, &length), ERROR_INVALID_DATATYPE);
    MsiCloseHandle(record);

    // In pieces of 7 bytes from a fresh fetch.
    ASSERT_EQ(MsiViewExecute(view, parameters), ERROR_SUCCESS);
    ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
    std::string pieces;
    for (;;) {
      char chunk[7];
      DWORD got = sizeof chunk;
      ASSERT_EQ(MsiRecordReadStream(record, 2, chunk, &got), ERROR_SUCCESS);
      if (got == 0) break;
      EXPECT_LE(got, sizeof chunk);
      pieces.append(chunk, got);
    }
    EXPECT_TRUE(pieces == expected) << name;
    MsiCloseHandle(record);
    MsiCloseHandle(view);
    MsiCloseHandle(parameters);
  }
}

TEST_F(DatabaseTest, WideQueriesWork) {
  MSIHANDLE view = 0;
  ASSERT_EQ(MsiDatabaseOpenViewW(database_, u"SELECT `Value` FROM `Property` WHERE `Property`='ProductCode'", &view),
            ERROR_SUCCESS);
  ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
  MSIHANDLE record = 0;
  ASSERT_EQ(MsiViewFetch(view, &record), ERROR_SUCCESS);
  char16_t value[64];
  DWORD length = 64;
  EXPECT_EQ(MsiRecordGetStringW(record, 1, value, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(value), u"{6A3B1C2D-0001-4A5B-8C9D-0E1F2A3B4C5D}");
  MsiCloseHandle(record);
  MsiCloseHandle(view);
}

}  // namespace
}  // namespace installer_test
