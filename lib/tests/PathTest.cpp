// Splitting paths into full path, folder and file name, and unique temporary
// file names.
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "MsistdTestSupport.h"
#include "platform/FileSystem.h"

namespace msistd_test {
namespace {

// Each test gets a session whose handle is also the install handle, so lines that _format and
// MakeTempFileName log can be read back with InstallLogText.
class PathTest : public MsistdTest {
 protected:
  // Free log lines reach the install log of this session.
  void SetUp() override {
    MsistdTest::SetUp();
    // This must come after the base SetUp, which sets the install handle to 0; in the other order
    // the handle would stay 0.
    msistd::SetInstallHandle(OpenSession());
  }
};

// One input path with the full path, folder and file name that _format and each of the three
// wrappers must give.
struct FormatCase {
  const char* path;
  const char* fullPath;
  const char* folder;
  const char* fileName;
  const char* logLine;  // "" when nothing is logged
};

TEST_F(PathTest, FormatSplitsDriveFormsAndPathsOfThisMachine) {
  // Trailing separators of either kind are dropped before splitting, and slashes after a drive
  // letter become backslashes. For example, "C:\\dir\\" gives full path "C:\\dir", folder "C:\\"
  // and name "dir". A bare root has no file part, so all three parts are the root and a line is
  // logged.
  const FormatCase cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\file.txt", "C:\\dir\\", "file.txt", ""},
      {"C:\\dir\\", "C:\\dir", "C:\\", "dir", ""},
      {"C:\\dir/", "C:\\dir", "C:\\", "dir", ""},
      {"C:\\dir\\\\/", "C:\\dir", "C:\\", "dir", ""},
      {"C:/dir/sub/file", "C:\\dir\\sub\\file", "C:\\dir\\sub\\", "file", ""},
      {"C:\\a\\..\\b.txt", "C:\\b.txt", "C:\\", "b.txt", ""},
      {"C:\\", "C:\\", "C:\\", "C:\\", "_format: can't get pointer to file: C:\\\n"},
      {"C:/", "C:\\", "C:\\", "C:\\", "_format: can't get pointer to file: C:\\\n"},
      {"/opt/q/notes.txt", "/opt/q/notes.txt", "/opt/q/", "notes.txt", ""},
      {"/opt/q/", "/opt/q", "/opt/", "q", ""},
      {"/q/", "/q", "/", "q", ""},
      {"//", "/", "/", "/", "_format: can't get pointer to file: /\n"},
      {"C:\\\\", "C:\\", "C:\\", "C:\\", "_format: can't get pointer to file: C:\\\n"},
      {"C:a\\", "C:\\a", "C:\\", "a", ""},
      {"/", "/", "/", "/", "_format: can't get pointer to file: /\n"},
  };
  // The install log length already checked, so each case looks only at what its own calls added.
  std::size_t logged = 0;
  for (const FormatCase& c : cases) {
    msistd::string fullPath, folder, fileName;
    EXPECT_TRUE(msistd::_format(T(c.path), fullPath, folder, fileName)) << c.path;
    EXPECT_EQ(U(fullPath), c.fullPath) << c.path;
    EXPECT_EQ(U(folder), c.folder) << c.path;
    EXPECT_EQ(U(fileName), c.fileName) << c.path;
    EXPECT_EQ(U(msistd::FullPath(T(c.path))), c.fullPath) << c.path;
    EXPECT_EQ(U(msistd::FolderName(T(c.path))), c.folder) << c.path;
    EXPECT_EQ(U(msistd::FileName(T(c.path))), c.fileName) << c.path;
    // _format and the three forms: each logs the case's line once.
    const std::string log = InstallLogText();
    std::string expected;
    // Four calls per case (_format, FullPath, FolderName, FileName), so "/" expects its line four
    // times and a quiet case expects "".
    for (int i = 0; i < 4; ++i) expected += c.logLine;
    EXPECT_EQ(log.substr(logged), expected) << c.path;
    // Move the mark past this case's lines.
    logged = log.size();
  }
}

// A relative input is resolved against the current directory, with its backslashes turned into
// slashes.
TEST_F(PathTest, ARelativePathIsTakenFromTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir(Folder().c_str()), 0);
  char here[4096];
  // The expected prefix is what getcwd reports once inside the folder.
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(U(msistd::FullPath(T("sub\\notes.txt"))), std::string(here) + "/sub/notes.txt");
  EXPECT_EQ(U(msistd::FolderName(T("notes.txt"))), std::string(here) + "/");
  EXPECT_EQ(U(msistd::FullPath(T("ab\\"))), std::string(here) + "/ab");  // short names lose their separator too
  EXPECT_EQ(U(msistd::FileName(T("ab/"))), "ab");
  ASSERT_EQ(::chdir(saved), 0);
}

TEST_F(PathTest, WithoutAFullPathAllThreeAreTheInputWithoutTrailingSeparators) {
  msistd::string fullPath, folder, fileName;
  // An empty path fails, all three parts stay empty, and the system text of the failure is logged.
  EXPECT_FALSE(msistd::_format(T(""), fullPath, folder, fileName));
  EXPECT_EQ(U(fullPath) + "|" + U(folder) + "|" + U(fileName), "||");
  EXPECT_EQ(InstallLogText(),
            "_format: GetFullPathName() returns error: The filename, directory name, or volume label syntax is "
            "incorrect.\r\n\n");

  // A relative path once the current directory is gone.
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  // Enter a folder and then remove it, so the current directory no longer exists and resolving a
  // relative path fails.
  const std::string gone = PathIn("gone");
  ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  ASSERT_EQ(::rmdir(gone.c_str()), 0);
  // On failure the result is the input with its trailing "\\/" stripped, here "dir".
  const msistd::string full = msistd::FullPath(T("dir\\/"));
  ASSERT_EQ(::chdir(saved), 0);
  EXPECT_EQ(U(full), "dir");
  // Only the last _format line is compared.
  const std::string log = InstallLogText();
  EXPECT_EQ(log.substr(log.rfind("_format")),
            "_format: GetFullPathName() returns error: The system cannot find the file specified.\r\n\n");
}

TEST_F(PathTest, MakeTempFileNameLeavesNoFileAndNeverRepeatsAName) {
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    // Twenty calls with prefix "relnotes" and extension ".txt"; every name must be new and lie in
    // the given folder.
    const std::string name = U(msistd::MakeTempFileName(T(Folder()), T("relnotes"), T(".txt")));
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(platform::DirectoryOf(name), Folder());
    const std::string file = platform::FileNameOf(name);
    // The name starts with the prefix's first three characters.
    EXPECT_EQ(file.substr(0, 3), "rel") << file;
    // The name ends in ".tmp" followed by the given extension.
    EXPECT_EQ(file.substr(file.size() - 8), ".tmp.txt") << file;
  }
  // Nothing is left in the folder but the session's package.
  EXPECT_EQ(platform::ListDirectory(Folder(), "*.tmp*").size(), 0u);
  // Success logs nothing.
  EXPECT_EQ(InstallLogText(), "");
}

// A folder that doesn't exist gives an empty name and one log line.
TEST_F(PathTest, MakeTempFileNameInAMissingFolderGivesNothing) {
  EXPECT_EQ(U(msistd::MakeTempFileName(T(PathIn("missing")), T("x"), T(".txt"))), "");
  EXPECT_EQ(InstallLogText(), "Can't generate temp file name\n");
}

}  // namespace
}  // namespace msistd_test
