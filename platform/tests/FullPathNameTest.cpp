#include "platform/FullPathName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/SystemError.h"
#include "tests/support/ScratchFolder.h"

namespace {

struct FullPathCase {
  const char* name;
  const char* full;
  const char* file;  // the text from the file part on; null when there is none
};

std::string Describe(const platform::FullPathNameResult& result) {
  return result.path + " | " +
         (result.filePart == std::string::npos ? std::string("(no file part)") : result.path.substr(result.filePart));
}

// Each name must give its full path and file part; a full path starting with
// "@" starts with cwd in its place.
template <std::size_t N>
void ExpectFullPaths(const FullPathCase (&cases)[N], const std::string& cwd = std::string()) {
  for (const FullPathCase& c : cases) {
    platform::FullPathNameResult result;
    ASSERT_TRUE(platform::FullPathName(c.name, &result)) << c.name;
    std::string full = c.full;
    if (full[0] == '@') full = cwd + full.substr(1);
    EXPECT_EQ(full + " | " + (c.file ? c.file : "(no file part)"), Describe(result)) << c.name;
  }
}

TEST(FullPathNameTest, DriveFormsAreResolvedFromTheTextAlone) {
  const FullPathCase cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\file.txt", "file.txt"},
      {"C:/dir/file.txt", "C:\\dir\\file.txt", "file.txt"},
      {"c:\\Mixed/Separators\\x", "c:\\Mixed\\Separators\\x", "x"},
      {"C:\\dir", "C:\\dir", "dir"},
      {"C:\\dir\\", "C:\\dir\\", nullptr},
      {"C:\\", "C:\\", nullptr},
      {"C:/", "C:\\", nullptr},
      {"C:", "C:\\", nullptr},
      {"C:x", "C:\\x", "x"},
      {"C:\\a\\.\\b\\..\\c", "C:\\a\\c", "c"},
      {"C:\\a\\..\\..\\..\\b", "C:\\b", "b"},
      {"C:\\a\\..", "C:\\", nullptr},
      {"C:\\a\\.", "C:\\a", "a"},
      {"C:\\\\a\\\\\\b", "C:\\a\\b", "b"},
  };
  ExpectFullPaths(cases);
}

TEST(FullPathNameTest, PathsOfThisMachineUseTheCurrentDirectoryAndBothSeparators) {
  testsupport::ScratchFolder scratch;
  char saved[4096];
  ASSERT_NE(nullptr, ::getcwd(saved, sizeof saved));
  ASSERT_EQ(0, ::chdir(scratch.Path().c_str()));
  char here[4096];
  ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
  const std::string cwd = here;

  // "@" stands for the current directory.
  const FullPathCase cases[] = {
      {"/opt/q/bin/tool", "/opt/q/bin/tool", "tool"},
      {"/opt/q/", "/opt/q/", nullptr},
      {"/", "/", nullptr},
      {"/opt/../..", "/", nullptr},
      {"\\opt\\q", "/opt/q", "q"},
      {"notes.txt", "@/notes.txt", "notes.txt"},
      {"sub\\notes.txt", "@/sub/notes.txt", "notes.txt"},
      {"./sub/../notes.txt", "@/notes.txt", "notes.txt"},
      {"sub/", "@/sub/", nullptr},
  };
  ExpectFullPaths(cases, cwd);
  ASSERT_EQ(0, ::chdir(saved));
}

TEST(FullPathNameTest, FailuresSetTheLastError) {
  platform::FullPathNameResult result;
  platform::SetLastError(0);
  EXPECT_FALSE(platform::FullPathName("", &result));
  EXPECT_EQ(platform::kErrorInvalidName, platform::LastError());

  // A relative name needs the current directory; once that is gone, no full
  // path can be made. Drive forms and absolute paths still can.
  char saved[4096];
  ASSERT_NE(nullptr, ::getcwd(saved, sizeof saved));
  {
    testsupport::ScratchFolder scratch;
    const std::string gone = scratch / "gone";
    ASSERT_EQ(0, ::mkdir(gone.c_str(), 0700));
    ASSERT_EQ(0, ::chdir(gone.c_str()));
    ASSERT_EQ(0, ::rmdir(gone.c_str()));
    platform::SetLastError(0);
    EXPECT_FALSE(platform::FullPathName("notes.txt", &result));
    EXPECT_EQ(platform::kErrorFileNotFound, platform::LastError());
    EXPECT_TRUE(platform::FullPathName("C:\\notes.txt", &result));
    EXPECT_TRUE(platform::FullPathName("/notes.txt", &result));
    ASSERT_EQ(0, ::chdir(saved));
  }
}

}  // namespace
