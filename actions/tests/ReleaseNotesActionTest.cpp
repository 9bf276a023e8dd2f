// The release-notes actions, run by the action host and, where the property
// must be read back afterwards, by the installer in this process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "actions/tests/ActionTestSupport.h"
#include "platform/ShellOpen.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// SetUp places relnotes.txt, a file with a non-ASCII name and a docs folder in InstallDir(), then
// packs both PINDLE_LIBRARY entries. It points the shell-record variable at record_, so each
// document the actions open is written there and a test can see whether anything was opened.
class ReleaseNotesTest : public action_test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    std::filesystem::create_directories(InstallDir() + "/docs");
    testsupport::WriteFile(InstallDir() + "/relnotes.txt", "notes");
    // The name holds a two-byte and a four-byte UTF-8 character, to show that names outside ASCII
    // are found and logged unchanged.
    testsupport::WriteFile(InstallDir() + "/Notes \xC3\xA9 \xF0\x9F\x98\x80.txt", "notes");
    package_ = BuildPackage(PINDLE_LIBRARY, {"CheckForRelnotesFile", "ShowReleaseNotes"});
    ASSERT_FALSE(package_.empty());
    record_ = Folder() + "/shell.txt";
    environment_.Set(platform::kShellRecordVariable, record_);
  }

  // The property set to value; left unset when value is "".
  static std::vector<std::string> NotesProperty(const std::string& value) {
    // An empty value passes no property at all, so the action sees it unset rather than set to "".
    if (value.empty()) return {};
    return {"ReleaseNotesFile=" + value};
  }

  action_test::HostResult Show(const std::string& value) {
    return Run(package_, "ShowReleaseNotes", NotesProperty(value));
  }

  // Runs the check and shows the property afterwards, in one session.
  action_test::HostResult Check(const std::string& value) {
    return Run(package_, "CheckForRelnotesFile", NotesProperty(value), {"--show", "ReleaseNotesFile"});
  }

  std::string package_;
  std::string record_;
  testsupport::ScopedEnvironment environment_;
};

TEST_F(ReleaseNotesTest, CheckKeepsAnExistingFileAndEmptiesAnythingElse) {
  struct Case {
    const char* what;
    std::string value;
    std::string kept;  // the property afterwards
    std::string line;  // a line of the log
  };
  // The property keeps its value as written (unformatted) only when it names an existing file. A
  // missing file or a folder (trailing "\") empties it. "[UNSET]" formats to nothing, so no file
  // name can be had, yet the value is left as it was.
  const Case cases[] = {
      {"existing file", "[INSTALLDIR]relnotes.txt", "[INSTALLDIR]relnotes.txt",
       "(CheckForRelnotesFile) File name: " + InstallDir() + "/relnotes.txt\n"},
      {"non-ASCII name", "[INSTALLDIR]Notes \xC3\xA9 \xF0\x9F\x98\x80.txt", "[INSTALLDIR]Notes \xC3\xA9 \xF0\x9F\x98\x80.txt",
       "(CheckForRelnotesFile) File name: " + InstallDir() + "/Notes \xC3\xA9 \xF0\x9F\x98\x80.txt\n"},
      {"missing file", "[INSTALLDIR]missing.txt", "", "(CheckForRelnotesFile) File doesn't exists\n"},
      {"folder", "[INSTALLDIR]docs\\", "", "(CheckForRelnotesFile) Specified folder name instead of file name\n"},
      {"unset", "", "", "(CheckForRelnotesFile) ReleaseNotesFile property not defined\n"},
      {"nothing after formatting", "[UNSET]", "[UNSET]", "(CheckForRelnotesFile) Can't get file name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const action_test::HostResult run = Check(c.value);
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ(0u, run.output.find("Result: 0\nProperty ReleaseNotesFile=" + c.kept + "\n")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("(CheckForRelnotesFile) Checking for existence release notes file\n"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find(c.line)) << run.output;
  }
}

// Both actions run in one session, so ShowReleaseNotes reads the property after the check has
// emptied it. It reports no file, and no open is recorded.
TEST_F(ReleaseNotesTest, ACheckedMissingFileIsNotShown) {
  const action_test::HostResult run =
      Run(package_, "CheckForRelnotesFile", {"ReleaseNotesFile=[INSTALLDIR]missing.txt"},
          {"--action", "ShowReleaseNotes"});
  // Both results as the host reports them.
  EXPECT_EQ(0u, run.output.find("Result: 0\nResult: 0\nInstall log:\n")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("(CheckForRelnotesFile) File doesn't exists\n")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("(ShowReleaseNotes) No ReleaseNotesFile specified\n")) << run.output;
  EXPECT_EQ("", testsupport::ReadFile(record_));
}

TEST_F(ReleaseNotesTest, ShowOpensTheResolvedDocument) {
  const action_test::HostResult run = Show("[INSTALLDIR]relnotes.txt");
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_NE(std::string::npos, run.output.find("(ShowReleaseNotes) ShowReleaseNotes action started\n"
                                               "(ShowReleaseNotes) Target command line: " + InstallDir() + "/relnotes.txt\n"
                                               "(ShowReleaseNotes) Launched\n")) << run.output;
  // The record holds the resolved path, so the expected line is built from the canonical form of
  // the same file.
  const std::string canonical = std::filesystem::canonical(InstallDir() + "/relnotes.txt").string();
  EXPECT_EQ("open " + canonical + "\n", testsupport::ReadFile(record_));
}

// A missing file and an executable file (mode 0755) are both refused with "Launch error", yet each
// run still exits with 0.
TEST_F(ReleaseNotesTest, ShowOpensNothingElse) {
  testsupport::WriteFile(InstallDir() + "/setup.sh", "#!/bin/sh\n");
  ASSERT_EQ(0, ::chmod((InstallDir() + "/setup.sh").c_str(), 0755));
  struct Case {
    std::string value;
    std::string lines;
  };
  const Case cases[] = {
      {"", "(ShowReleaseNotes) No ReleaseNotesFile specified\n"},
      {"[INSTALLDIR]missing.txt", "(ShowReleaseNotes) Not an existing file: " + InstallDir() + "/missing.txt\n"
                                  "(ShowReleaseNotes) Launch error\n"},
      {"[INSTALLDIR]setup.sh", "(ShowReleaseNotes) Refusing to open a program: " + InstallDir() + "/setup.sh\n"
                               "(ShowReleaseNotes) Launch error\n"},
  };
  for (const Case& c : cases) {
    const action_test::HostResult run = Show(c.value);
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_NE(std::string::npos, run.output.find(c.lines)) << run.output;
  }
  // The record is read once, after all three cases, so none of them may have opened anything.
  EXPECT_EQ("", testsupport::ReadFile(record_));
}

// A folder whose name holds brackets, reached through a property: both
// actions find the file and log its path as it is, not with a property's
// value in place of the bracketed part.
TEST_F(ReleaseNotesTest, APathWithBracketsIsLoggedAsItIs) {
  const std::string folder = InstallDir() + "/My [Beta] {App}";
  std::filesystem::create_directories(folder);
  testsupport::WriteFile(folder + "/notes.txt", "notes");
  const action_test::HostResult run =
      Run(package_, "CheckForRelnotesFile",
          {"NOTESDIR=" + folder + "/", "Beta=hidden value", "ReleaseNotesFile=[NOTESDIR]notes.txt"},
          {"--show", "ReleaseNotesFile", "--action", "ShowReleaseNotes"});
  EXPECT_EQ(0, run.exitStatus);
  // The property keeps "[NOTESDIR]notes.txt" unexpanded, and both results come before the log.
  EXPECT_EQ(0u, run.output.find("Result: 0\nProperty ReleaseNotesFile=[NOTESDIR]notes.txt\nResult: 0\n")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("(CheckForRelnotesFile) File name: " + folder + "/notes.txt\n"))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find("(ShowReleaseNotes) Target command line: " + folder + "/notes.txt\n"))
      << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("hidden value")) << run.output;
  EXPECT_EQ("open " + std::filesystem::canonical(folder + "/notes.txt").string() + "\n", testsupport::ReadFile(record_));
}

TEST_F(ReleaseNotesTest, AShellResultOfThirtyTwoIsALaunchError) {
  environment_.Set(platform::kShellResultVariable, "32");
  const action_test::HostResult run = Show("[INSTALLDIR]relnotes.txt");
  EXPECT_NE(std::string::npos, run.output.find("(ShowReleaseNotes) Launch error\n")) << run.output;
  EXPECT_NE(std::string::npos, testsupport::ReadFile(record_).find("relnotes.txt"));
}

}  // namespace
