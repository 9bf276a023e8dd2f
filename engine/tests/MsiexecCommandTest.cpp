// The rewrite of installer commands that start the installer service's
// program: the package becomes an absolute, quoted path; nothing else changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CInstallHandler.h"
#include "engine/MsiexecCommand.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Relative folders and packages are resolved from a current folder of the
// test's own: the one the test program was started in may be "/" or hold a
// "bin" that is a link ("/bin" on most systems), which the resolution follows.
class MsiexecCommandTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder scratch;
  testsupport::ScopedCurrentDirectory inScratch{scratch.Path()};
};

TEST_F(MsiexecCommandTest, RecognisesTheProgramByItsFirstSevenLetters) {
  const struct {
    const char* command;
    bool msiexec;
  } cases[] = {
      {"msiexec /i x.msi", true}, {"MSIEXEC", true},        {"Msiexec.exe /i x.msi", true},
      {"msiexe", false},          {" msiexec /i x", false}, {"setup.exe /q", false},
      {"\"msiexec\" /i x", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.msiexec, MsiexecCommand::IsMsiexec(c.command)) << c.command;
}

TEST_F(MsiexecCommandTest, FindsTheMediaRoot) {
  const std::string cwd = platform::CurrentDirectory();
  const struct {
    const char* mediaDirectory;
    std::string root;
  } cases[] = {
      {"/media/setup/bin/..\\", "/media/setup"},
      {"/media/setup/bin/../", "/media/setup"},
      {"/media/setup/", "/media/setup"},  // no "..": the media directory itself
      {"bin/..\\", cwd},                  // one relative folder: resolved from the current directory
      {"..\\", "/opt/medium"},            // no directory part: the folder above the program's folder
      {"..", "/opt/medium"},
      {"\\..\\", "/opt/medium"},
      {"\\..", "/opt/medium"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountedString(c.root.c_str()), MsiexecCommand::MediaRoot(c.mediaDirectory, "/opt/medium/bin/pranzel"))
        << c.mediaDirectory;
  }
}

TEST_F(MsiexecCommandTest, MakesOnlyThePackageAbsoluteAndQuoted) {
  const std::string cwd = platform::CurrentDirectory();
  const struct {
    const char* command;
    std::string rewritten;
  } cases[] = {
      {"msiexec /qn /i ..\\products\\x.msi", "Msiexec /qn /i \"/m/products/x.msi\""},
      // Switches after the package stay switches.
      {"MSIEXEC /i ..\\products\\x.msi /qn /norestart", "Msiexec /i \"/m/products/x.msi\" /qn /norestart"},
      {"msiexec /package ..\\p\\y.msi INSTALLDIR=/opt/y", "Msiexec /package \"/m/p/y.msi\" INSTALLDIR=/opt/y"},
      {"msiexec /I \"..\\my products\\x.msi\" /q", "Msiexec /I \"/m/my products/x.msi\" /q"},
      // An absolute package stays where it is; a relative one without ".." is
      // taken from the current directory.
      {"msiexec /i /pkgs/x.msi /qn", "Msiexec /i \"/pkgs/x.msi\" /qn"},
      {"msiexec /i pkgs\\x.msi", "Msiexec /i \"" + cwd + "/pkgs/x.msi\""},
      // Without a package nothing is quoted and no stray quote is added.
      {"msiexec /x {1234} /qn", "Msiexec /x {1234} /qn"},
      {"msiexec", "Msiexec"},
      {"msiexec /i", "Msiexec /i"},
      // Arguments that need quotes keep them.
      {"msiexec /i ..\\x.msi \"NAME=a b\"", "Msiexec /i \"/m/x.msi\" \"NAME=a b\""},
      // The installer service reads a backslash as itself: a folder value that
      // ends with one closes its quotes and leaves the switches after it alone.
      {"msiexec /i ..\\x.msi INSTALLDIR=\"\\opt\\My Apps\\\" /qn",
       "Msiexec /i \"/m/x.msi\" \"INSTALLDIR=\\opt\\My Apps\\\\\" /qn"},
      {"msiexec /i \"..\\my products\\\" /qn", "Msiexec /i \"/m/my products\" /qn"},
      {"msiexec /i ..\\x.msi A=\"say \"\"hi\"\"\" B=\"\"", "Msiexec /i \"/m/x.msi\" \"A=say \\\"hi\\\"\" B="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountedString(c.rewritten.c_str()), MsiexecCommand::Rewrite(c.command, "/m")) << c.command;
  }
}

// The engine takes the double quotes off both ends of an installer's
// arguments before it starts the program: what the program then reads is
// what the command gives the installer service once those quotes are gone,
// however the command ends.
TEST_F(MsiexecCommandTest, TheInstallerReadsTheArgumentsOfTheCommandAfterTheEngineTrimsIt) {
  const struct {
    const char* command;
    std::vector<std::string> arguments;  // after the program's name
  } cases[] = {
      {"msiexec /i ..\\x.msi", {"/i", "/m/x.msi"}},
      {"msiexec /i \"..\\my products\\x.msi\"", {"/i", "/m/my products/x.msi"}},
      {"msiexec /qn /i ..\\x.msi INSTALLDIR=\"C:\\Program Files\\Q\\\"", {"/qn", "/i", "/m/x.msi", "INSTALLDIR=C:\\Program Files\\Q\\"}},
      {"msiexec /i ..\\x.msi INSTALLDIR=\"C:\\Program Files\\Q\\\" /qn", {"/i", "/m/x.msi", "INSTALLDIR=C:\\Program Files\\Q\\", "/qn"}},
      {"msiexec /i ..\\x.msi \"D=\\\\server\\share x\\\\\"  ", {"/i", "/m/x.msi", "D=\\\\server\\share x\\\\"}},
      {"msiexec /i ..\\x.msi D=C:\\dir\\", {"/i", "/m/x.msi", "D=C:\\dir\\"}},
      // A closing quote of the value goes with the trim, as on Windows; the
      // quote before it stays a quote.
      {"msiexec /qn /i ..\\x.msi A=\"say \"\"hi\"\"\"", {"/qn", "/i", "/m/x.msi", "A=say \"hi"}},
      {"msiexec /i ..\\x.msi A=\"say \"\"hi\"\"\" B=\"\"", {"/i", "/m/x.msi", "A=say \"hi\"", "B="}},
      {"msiexec /x {1234} /qn", {"/x", "{1234}", "/qn"}},
  };
  for (const auto& c : cases) {
    CInstallHandler handler;
    CountedString arguments;
    handler.getArguments(MsiexecCommand::Rewrite(c.command, "/m"), arguments);
    std::vector<std::string> read = platform::SplitCommandLine(std::string("Msiexec") + arguments.CStr());
    ASSERT_FALSE(read.empty()) << c.command;
    read.erase(read.begin());
    EXPECT_EQ(c.arguments, read) << c.command << " gives" << arguments.CStr();
  }
}

}  // namespace
