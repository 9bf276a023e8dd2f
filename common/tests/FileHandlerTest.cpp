/*
 * Exercises FileHandler's whole-file write, read and remove against a scratch folder, checking
 * each return code. A return of 1 means success and -1 means the path could not be opened or
 * found. A return of -2 means the write target already exists, or the file to read is larger than
 * maxMessageBytes.
 */
#include "common/FileHandler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class FileHandlerTest : public ::testing::Test {
 protected:
  // Joins a bare name onto the scratch folder and hands it over as the CountedString path that
  // FileHandler takes.
  CountedString PathOf(const std::string& name) const { return (scratch / name).c_str(); }
  testsupport::ScratchFolder scratch;
  FileHandler handler;
};

TEST_F(FileHandlerTest, WriteOutCreatesAPrivateFileThatIsNeverReplaced) {
  EXPECT_EQ(1, handler.WriteOut(PathOf("m"), "<a/>"));
  EXPECT_EQ("<a/>", ReadFile(scratch / "m"));
  struct stat st;
  ASSERT_EQ(0, ::stat((scratch / "m").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  // Writing to an existing name returns -2 and keeps the first content, so a waiting message is
  // never replaced.
  EXPECT_EQ(-2, handler.WriteOut(PathOf("m"), "<b/>"));
  EXPECT_EQ("<a/>", ReadFile(scratch / "m"));
  EXPECT_EQ(-1, handler.WriteOut(PathOf("missing/m"), "<a/>"));
  EXPECT_EQ(-1, handler.WriteOut("", "<a/>"));
}

// A umask that takes the owner's own bits must not leave a message that the
// other end cannot open: engine and wizard would wait for each other for ever.
TEST_F(FileHandlerTest, AMessageWrittenUnderAnyUmaskCanBeReadBack) {
  // 0777 strips every owner bit, 0377 leaves only owner write, and 0000 masks nothing; in each
  // case the file must still end at exactly 0600.
  const mode_t umasks[] = {0777, 0377, 0000};
  int n = 0;
  for (const mode_t umask : umasks) {
    const std::string name = "m" + std::to_string(n++);
    // The umask is restored before any ASSERT can return early, so a failure cannot leave later
    // tests under a stripped umask.
    const mode_t previous = ::umask(umask);
    const int written = handler.WriteOut(PathOf(name), "<a/>");
    ::umask(previous);
    EXPECT_EQ(1, written) << std::oct << umask;
    struct stat st;
    ASSERT_EQ(0, ::stat((scratch / name).c_str(), &st));
    // Masking with 07777 also checks that no setuid, setgid or sticky bit is set.
    EXPECT_EQ(0600u, st.st_mode & 07777u) << std::oct << umask;
  }
}

TEST_F(FileHandlerTest, ReadInReadsWholeFilesOnly) {
  WriteFile(scratch / "m", "<text/>");
  CountedString text;
  EXPECT_EQ(1, handler.ReadIn(PathOf("m"), text));
  EXPECT_STREQ("<text/>", text.CStr());
  WriteFile(scratch / "empty", "");
  EXPECT_EQ(1, handler.ReadIn(PathOf("empty"), text));
  // An empty file is still a successful read, with length 0.
  EXPECT_EQ(0, text.length);

  EXPECT_EQ(-1, handler.ReadIn(PathOf("missing"), text));
  EXPECT_EQ(-1, handler.ReadIn("", text));
  // ReadIn refuses anything that is not a regular file: both the directory and the FIFO give -1.
  std::filesystem::create_directory(scratch.Path() / "folder");
  EXPECT_EQ(-1, handler.ReadIn(PathOf("folder"), text));
  ASSERT_EQ(0, ::mkfifo((scratch / "fifo").c_str(), 0600));
  EXPECT_EQ(-1, handler.ReadIn(PathOf("fifo"), text));  // returns at once, no writer needed
}

TEST_F(FileHandlerTest, ReadInRefusesFilesAboveTheCap) {
  WriteFile(scratch / "big", std::string(FileHandler::maxMessageBytes + 1, 'x'));
  // The output is seeded so the test can show that a refused read leaves it untouched.
  CountedString text("before");
  EXPECT_EQ(-2, handler.ReadIn(PathOf("big"), text));
  EXPECT_STREQ("before", text.CStr());
}

TEST_F(FileHandlerTest, ReadInOpensForReadingOnly) {
  WriteFile(scratch / "readonly", "<r/>");
  // The file has owner read only, so a successful read shows ReadIn does not ask for write access.
  std::filesystem::permissions(scratch.Path() / "readonly", std::filesystem::perms::owner_read);
  CountedString text;
  EXPECT_EQ(1, handler.ReadIn(PathOf("readonly"), text));
  EXPECT_STREQ("<r/>", text.CStr());
}

TEST_F(FileHandlerTest, RemoveDeletesOnce) {
  WriteFile(scratch / "m", "x");
  EXPECT_EQ(1, handler.Remove(PathOf("m")));
  // A second remove of the same name finds nothing and returns -1.
  EXPECT_EQ(-1, handler.Remove(PathOf("m")));
}

}  // namespace
