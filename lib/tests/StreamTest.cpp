// Stream fields of Binary-table rows from packages built with msibuild: read
// into memory, written to files, extracted by row name.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "MsistdTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace msistd_test {
namespace {

// A stream with zero bytes and every byte value in it.
std::string BinaryBytes() {
  std::string bytes;
  // 512 bytes holding the values 0 to 255 twice, so embedded zeros and high bytes must survive the
  // round trip.
  for (int i = 0; i < 512; ++i) bytes += static_cast<char>(i % 256);
  return bytes;
}

// Each test builds its own package and then checks the install log for what the wrapper reported.
class StreamTest : public MsistdTest {
 protected:
  // A session on a package whose Binary table holds binaries; the install
  // handle is the one of the running action, so free log lines and reports
  // reach its install log.
  msistd::CSession OpenPackageWith(const std::map<std::string, std::string>& binaries) {
    msistd::SetInstallHandle(OpenSession({}, binaries));
    // The returned CSession is built on session_, which TearDown closes.
    return msistd::CSession(session_);
  }

  // The Binary row called name, fetched through a view with a parameter.
  static msistd::CRecord Row(const msistd::CSession& session, const std::string& name) {
    // The name fills the '?' marker as a parameter, so quotes in it need no escaping.
    msistd::CView view =
        session.GetActiveDatabase().OpenView(T("SELECT `Name`, `Data` FROM `Binary` WHERE `Name` = ?"));
    msistd::CRecord parameters(1);
    parameters[1].Value(T(name));
    EXPECT_EQ(view.Execute(parameters), ERROR_SUCCESS);
    // When no row matches, the returned record's handle is 0.
    return view.Fetch();
  }

  // Takes a length because the bytes contain zeros; the const char* constructor of std::string
  // would stop at the first one.
  static std::string Bytes(const char* buffer, std::size_t n) { return std::string(buffer, n); }
};

TEST_F(StreamTest, MapStreamGivesTheWholeStreamFollowedByTenZeroBytes) {
  const std::string bytes = BinaryBytes();
  msistd::CSession session = OpenPackageWith({{"Notes", bytes}});
  msistd::CRecord row = Row(session, "Notes");
  ASSERT_NE(row.MsiHandle(), 0u);
  // Field 1 is Name, read as text both through Value() and through the conversion to text.
  EXPECT_EQ(U(row[1].Value()), "Notes");
  EXPECT_EQ(U(row[1]), "Notes");
  // Field 7 lies past the two selected columns and reads as empty.
  EXPECT_EQ(U(row[7].Value()), "");  // no such field
  // Field 2 is the Data stream; the buffer MapStream gives back is released with FreeStream.
  char* map = row[2].MapStream();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Bytes(map, bytes.size()), bytes);
  EXPECT_EQ(Bytes(map + bytes.size(), 10), std::string(10, '\0'));
  msistd::FreeStream(map);
  msistd::FreeStream(nullptr);  // ignored
  EXPECT_EQ(InstallLogText(), "");
}

TEST_F(StreamTest, MapStreamOfNothingGivesNullWithOneLogLineAndNoReport) {
  msistd::CSession session = OpenPackageWith({{"Empty", ""}});
  msistd::CRecord row = Row(session, "Empty");
  ASSERT_NE(row.MsiHandle(), 0u);
  // An empty stream gives null and one line naming DataSize, with no "Internal call" report.
  EXPECT_EQ(row[2].MapStream(), nullptr);
  EXPECT_EQ(InstallLogText(), "CRecord::CRecordField::MapStream: DataSize() returned zero\n");
}

TEST_F(StreamTest, AStreamThatCannotBeReadWholeGivesNull) {
  msistd::CSession session = OpenPackageWith({{"Notes", BinaryBytes()}});

  // A text field is no stream: the read fails and is reported twice.
  msistd::CRecord text(1);
  text[1].Value(T("not a stream"));
  EXPECT_EQ(text[1].MapStream(), nullptr);
  // The system text of error 1804, shared by both report lines.
  const std::string system = " (The specified datatype is invalid.\r\n)";
  // ReadStream reports first, then MapStream reports the same code with its own call text and
  // line.
  EXPECT_EQ(InstallLogText(),
            "Internal call: error code: 1804" + system +
                ", call: MsiRecordReadStream( record.MsiHandle(), field, buffer, len ), "
                "function:msistd::CRecord::CRecordField::ReadStream" + kFileCall + "281\n\n"
                "Internal call: error code: 1804" + system +
                ", call: ReadStream( (char*)map, &len ), function:msistd::CRecord::CRecordField::MapStream" +
                kFileCall + "343\n\n");

  // A stream already read in part would fill the buffer only in part.
  msistd::CRecord row = Row(session, "Notes");
  char head[3];
  DWORD length = sizeof head;
  // Reading 3 bytes moves the stream position past its start; the length comes back as 3.
  ASSERT_EQ(row[2].ReadStream(head, &length), ERROR_SUCCESS);
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(row[2].MapStream(), nullptr);
  const std::string log = InstallLogText();
  // Only the last line is compared, and it must be the "short read" message.
  EXPECT_EQ(log.substr(log.rfind("CRecord::")), "CRecord::CRecordField::MapStream: short read\n");
}

TEST_F(StreamTest, WriteStreamToFileWritesTheBytesAndReplacesWhatIsAtThePath) {
  const std::string bytes = BinaryBytes();
  msistd::CSession session = OpenPackageWith({{"Notes", bytes}});
  const std::string path = PathIn("notes.bin");
  // Row fetches a new record for each write, so no write starts from a stream that was already
  // read.
  ASSERT_TRUE(Row(session, "Notes")[2].WriteStreamToFile(T(path)));
  EXPECT_EQ(installer_test::ReadFile(path), bytes);

  // A link put at the path is replaced, never written through.
  const std::string outside = PathIn("outside.txt");
  ASSERT_TRUE(platform::WriteFileAtomically(outside, "keep"));
  const std::string linked = PathIn("linked.bin");
  // linked is a symbolic link pointing at outside.
  ASSERT_EQ(::symlink(outside.c_str(), linked.c_str()), 0);
  ASSERT_TRUE(Row(session, "Notes")[2].WriteStreamToFile(T(linked)));
  EXPECT_EQ(installer_test::ReadFile(outside), "keep");
  struct stat info {};
  // lstat looks at the link itself, not its target, so S_ISREG shows the link was replaced by a
  // regular file.
  ASSERT_EQ(::lstat(linked.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(installer_test::ReadFile(linked), bytes);
  EXPECT_EQ(InstallLogText(), "");
}

TEST_F(StreamTest, WriteStreamToFileInAMissingFolderFailsWithTheSystemText) {
  msistd::CSession session = OpenPackageWith({{"Notes", "abc"}});
  EXPECT_FALSE(Row(session, "Notes")[2].WriteStreamToFile(T(PathIn("missing/notes.bin"))));
  EXPECT_EQ(InstallLogText(),
            "CRecord::CRecordField::WriteStreamToFile: Can't create file - The system cannot find the path "
            "specified.\r\n\n");
  // The failed write doesn't create the parent folder.
  EXPECT_FALSE(platform::PathExists(PathIn("missing")));
}

TEST_F(StreamTest, AShortWriteLeavesNoFileBehind) {
  const std::string bytes = BinaryBytes();
  msistd::CSession session = OpenPackageWith({{"Notes", bytes}});
  msistd::CRecord row = Row(session, "Notes");
  const std::string path = PathIn("short.bin");

  // Files of this process may grow to 100 bytes only: the write stops short.
  struct rlimit saved {};
  // The current file-size limit is kept so it can be restored.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with it ignored, the
  // write fails instead.
  void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 100 bytes is less than the 512-byte stream.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = row[2].WriteStreamToFile(T(path));
  // The limit and the handler are put back right after the write, before the checks, so a failing
  // check can't leave them in place.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_FALSE(platform::PathExists(path));
  // The pattern also matches names that have a suffix after ".bin", and none may remain.
  EXPECT_EQ(platform::ListDirectory(Folder(), "*.bin*").size(), 0u);
  // The write error is logged with the system text, then the deletion.
  EXPECT_EQ(InstallLogText(),
            "CRecord::CRecordField::WriteStreamToFile: Can't write to file - There is not enough space on the "
            "disk.\r\n\n"
            "CRecord::CRecordField::WriteStreamToFile: deleting file...\n");
}

TEST_F(StreamTest, StreamFileFromBinaryTakesTheRowNameAsAParameter) {
  msistd::CSession session = OpenPackageWith({{"it's notes", "first"}, {"other", "second"}});
  msistd::CDatabase database = session.GetActiveDatabase();
  const std::string path = PathIn("notes.txt");
  // A quote in the row name must not break the lookup.
  ASSERT_TRUE(database.StreamFileFromBinary(T("it's notes"), T(path)));
  EXPECT_EQ(installer_test::ReadFile(path), "first");
  // The logged query shows the name between quotes as it stands.
  EXPECT_EQ(InstallLogText(), "CDatabase::StreamFileFromBinary: SELECT * FROM Binary WHERE `Name`='it's notes'\n");

  // A quote in the name cannot widen the query to other rows.
  const std::string other = PathIn("other.txt");
  // A name built to widen the WHERE clause matches no row, so the call fails and makes no file.
  EXPECT_FALSE(database.StreamFileFromBinary(T("x' OR `Name`<>'x"), T(other)));
  EXPECT_FALSE(platform::PathExists(other));
}

TEST_F(StreamTest, StreamFileFromBinaryOfAMissingRowLogsAndMakesNoFile) {
  msistd::CSession session = OpenPackageWith({{"Notes", "abc"}});
  const std::string path = PathIn("none.txt");
  EXPECT_FALSE(session.GetActiveDatabase().StreamFileFromBinary(T("Missing"), T(path)));
  EXPECT_FALSE(platform::PathExists(path));
  // When there is no row, Fetch reports error 259, and then StreamFileFromBinary logs its own
  // line.
  EXPECT_EQ(InstallLogText(),
            "CDatabase::StreamFileFromBinary: SELECT * FROM Binary WHERE `Name`='Missing'\n"
            "Internal call: error code: 259 (No more data is available.\r\n), call: MsiViewFetch( MsiHandle(), "
            "&record ), function:msistd::CView::Fetch" + kFileCall + "474\n\n"
            "CDatabase::StreamFileFromBinary: Can't fetch data\n");
}

TEST_F(StreamTest, StreamFileFromBinaryOfAPackageWithoutBinaryTableLogsTheView) {
  // With no binaries given, the package has no Binary table, so OpenView fails.
  msistd::CSession session = OpenPackageWith({});
  const std::string path = PathIn("none.txt");
  EXPECT_FALSE(session.GetActiveDatabase().StreamFileFromBinary(T("Notes"), T(path)));
  EXPECT_FALSE(platform::PathExists(path));
  const std::string log = InstallLogText();
  // rfind from position 0 matches only at the start, so this checks that the log begins with the
  // query line and an "Internal call" report.
  EXPECT_EQ(log.rfind("CDatabase::StreamFileFromBinary: SELECT * FROM Binary WHERE `Name`='Notes'\n"
                      "Internal call: error code: ",
                      0),
            0u)
      << log;
  // The error code isn't pinned; only the call text, the report's line and the final line are
  // checked.
  EXPECT_NE(log.find("call: MsiDatabaseOpenView( MsiHandle(), query.c_str(), &view ), "
                     "function:msistd::CDatabase::OpenView" + kFileCall + "628\n\n"
                     "CDatabase::StreamFileFromBinary: Cant' create view\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace msistd_test
