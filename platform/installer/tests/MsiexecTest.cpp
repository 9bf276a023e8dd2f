// The Msiexec stand-in runs the package's InstallExecuteSequence before it
// registers or removes anything: type-1 custom actions in Sequence order with
// their conditions, a stop on 1602/1603 that leaves the store as it was, the
// removal with REMOVE=ALL and Installed, the user interface levels with
// scripted answers, and no output on standard output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "InstallerTestSupport.h"
#include "platform/FileLock.h"
#include "tests/support/UnprivilegedUser.h"

namespace installer_test {
namespace {

const char* const kProduct = "{6A3B1C2D-0007-4A5B-8C9D-0E1F2A3B4C5D}";

class MsiexecTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    unsetenv("QUENMARK_MSI_LOG");
    package_ = BuildPackage("sequence.msi", {});
    ASSERT_FALSE(package_.empty());
  }
  void TearDown() override {
    unsetenv("QUENMARK_MSI_ANSWERS");
    InstallerTest::TearDown();
  }

  // A builder of a package with these properties whose one action runs the
  // test library's entry; more tables may be added before it is built.
  PackageBuilder OneActionPackage(const std::vector<std::pair<std::string, std::string>>& properties,
                                  const std::string& action, const std::string& entry) {
    PackageBuilder builder(Folder());
    builder.AddProperties(properties);
    builder.AddCustomActions({{action, "1", "TestActions", entry}});
    builder.AddExecuteSequence({{action, "", "100"}});
    builder.AddBinary("TestActions", ReadFile(BinDir() + "/libmsitestactions.so"));
    return builder;
  }

  // A package whose sequence runs the test library's actions; extra rows are
  // added to its InstallExecuteSequence or replace the rows of their actions.
  std::string BuildPackage(const std::string& fileName, const std::vector<std::vector<std::string>>& extraRows) {
    PackageBuilder builder(Folder());
    builder.AddProperties({{"ProductCode", kProduct},
                           {"ProductName", "Sequence Product"},
                           {"ProductVersion", "4.0.1"}});
    builder.AddDirectories({{"TARGETDIR", "", "SourceDir"}, {"INSTALLDIR", "TARGETDIR", "PROD~1|Product"}});
    builder.AddComponents({{"Main", "{5A0B0C0D-1111-2222-3333-444455556666}", "INSTALLDIR", "0", "", "Notes"}});
    builder.AddFiles({{"Notes", "Main", "RELNOT~1.TXT|relnotes.txt", "5", "", "", "0", "1"}});
    builder.AddCustomActions({{"SayHello", "1", "TestActions", "LogHello"},
                              {"LogOnInstall", "1", "TestActions", "LogState"},
                              {"LogOnRemove", "1", "TestActions", "LogState"},
                              {"Gate", "1", "TestActions", "ReturnResult"},
                              {"EndProcess", "1", "TestActions", "EndTheProcess"},
                              {"Ask", "1", "TestActions", "AskToContinue"},
                              {"SwapPackage", "1", "TestActions", "SwapOriginalPackage"},
                              {"RunScript", "1", "TestActions", "RunScript"},
                              {"SetSomething", "51", "SOMETHING", "value"},
                              {"UndoHello", "1281", "TestActions", "LogRunModes"},    // rollback
                              {"CommitHello", "1537", "TestActions", "LogRunModes"}});  // commit
    std::vector<std::vector<std::string>> sequence = {
        {"InstallFiles", "", "4000"},
        {"LogOnInstall", "NOT Installed", "300"},
        {"Gate", "GATE", "500"},
        {"SayHello", "", "200"},
        {"LogOnRemove", "REMOVE~=\"all\" AND Installed", "250"},
        {"Ask", "ASK = 1", "600"},
        {"SetSomething", "", "700"},
        {"InstallFinalize", "", "6600"},
    };
    for (const auto& extra : extraRows) {  // a row of the same action replaces it
      auto same = std::find_if(sequence.begin(), sequence.end(), [&](const auto& row) { return row[0] == extra[0]; });
      if (same != sequence.end()) {
        *same = extra;
      } else {
        sequence.push_back(extra);
      }
    }
    builder.AddExecuteSequence(sequence);
    builder.AddBinary("TestActions", ReadFile(BinDir() + "/libmsitestactions.so"));
    return builder.Build(fileName);
  }

  // Fails for every private file of the runtime ("msica-...": an action's
  // library, the package's copy) that a run left in TEMP.
  void ExpectNothingLeftInTemp() {
    for (const auto& entry : std::filesystem::directory_iterator(TempDir()))
      EXPECT_NE(entry.path().filename().string().rfind("msica-", 0), 0u) << entry.path() << " was left in TEMP";
  }

  // Runs Msiexec through the platform's process layer: its full exit code.
  int Msiexec(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {BinDir() + "/Msiexec"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunForExitCode(argv);
  }
  // Runs Msiexec with its standard output and error kept apart (8-bit status).
  // shellFirst: shell commands run before Msiexec starts (a limit to set).
  int MsiexecOutput(const std::string& arguments, std::string* out, std::string* err,
                    const std::string& shellFirst = std::string()) {
    const std::string errFile = PathIn("stderr.txt");
    const int status = RunProgram(
        {"/bin/sh", "-c", shellFirst + "\"" + BinDir() + "/Msiexec\" " + arguments + " 2>\"" + errFile + "\""}, out);
    *err = ReadFile(errFile);
    return status;
  }
  // The names in the package cache; none when it was never made.
  std::vector<std::string> CachedPackageNames() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(StoreFolder() + "/packages"))
      for (const auto& entry : std::filesystem::directory_iterator(StoreFolder() + "/packages"))
        names.push_back(entry.path().filename().string());
    return names;
  }
  // For the cases of a product installed before: installs the test package and
  // gives its cached package's path and bytes, which a failed upgrade must keep.
  ::testing::AssertionResult InstallFirstWhen(bool installedBefore, std::string* cached, std::string* before) {
    if (!installedBefore) return ::testing::AssertionSuccess();
    const int installed = Msiexec({"/i", package_, "/qn"});
    if (installed != 0) return ::testing::AssertionFailure() << "the first install ended with " << installed;
    const ::testing::AssertionResult found = CachedPackageOf(kProduct, cached);
    if (found) *before = ReadFile(*cached);
    return found;
  }
  static bool Installed() {
    char version[64];
    DWORD length = sizeof version;
    return MsiGetProductInfoA(kProduct, "VersionString", version, &length) == ERROR_SUCCESS;
  }

  std::string package_;
};

TEST_F(MsiexecTest, InstallRunsTheActionsInSequenceOrderWithTheirConditions) {
  const std::string log = PathIn("install.log");
  ASSERT_EQ(Msiexec({"/i", package_, "/qn", "/l*v", log, "INSTALLDIR=/opt/sequence/"}), 0);
  EXPECT_TRUE(Installed());
  const std::string text = ReadFile(log);
  const std::size_t hello = text.find("Action start: SayHello.");
  const std::size_t state = text.find("Action start: LogOnInstall.");
  ASSERT_NE(hello, std::string::npos) << text;
  ASSERT_NE(state, std::string::npos) << text;
  EXPECT_LT(hello, state) << text;  // Sequence order, not row order
  EXPECT_NE(text.find("(LogState) code=" + std::string(kProduct) +
                      " REMOVE= Installed= notes=/opt/sequence/relnotes.txt\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Action skipped: LogOnRemove (condition false)."), std::string::npos) << text;
  EXPECT_NE(text.find("Action skipped: Gate (condition false)."), std::string::npos) << text;
  EXPECT_NE(text.find("Action skipped: InstallFiles (only custom actions of type 1 run here)."), std::string::npos);
  EXPECT_NE(text.find("Action skipped: SetSomething (only custom actions of type 1 run here)."), std::string::npos);
  EXPECT_NE(text.find("Msiexec: installed " + std::string(kProduct)), std::string::npos) << text;

  // The key path is resolved from the Directory table.
  char path[256];
  DWORD length = sizeof path;
  MsiGetComponentPathA(kProduct, "{5A0B0C0D-1111-2222-3333-444455556666}", path, &length);
  EXPECT_STREQ(path, "/opt/sequence/relnotes.txt");

  // Installed again over itself: the package sees "Installed".
  const std::string again = PathIn("again.log");
  ASSERT_EQ(Msiexec({"/i", package_, "/qn", "/l*v", again}), 0);
  EXPECT_NE(ReadFile(again).find("Action skipped: LogOnInstall (condition false)."), std::string::npos)
      << ReadFile(again);
}

// Rows with a Sequence of 0 or less never run, and are not even named.
TEST_F(MsiexecTest, RowsWithASequenceOfZeroOrLessNeverRun) {
  for (const std::string sequence : {"0", "-1"}) {
    SCOPED_TRACE(sequence);
    const std::string package = BuildPackage("sequence" + sequence + ".msi", {{"SayHello", "", sequence}});
    const std::string log = PathIn("sequence" + sequence + ".log");
    ASSERT_EQ(Msiexec({"/i", package, "/qn", "/l*v", log}), 0);
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.find("SayHello"), std::string::npos) << text;
    EXPECT_NE(text.find("Action start: LogOnInstall."), std::string::npos) << text;
    ASSERT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
  }
}

TEST_F(MsiexecTest, RemoveRunsWithRemoveAllAndInstalledThenUnregisters) {
  ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
  const std::string log = PathIn("remove.log");
  ASSERT_EQ(Msiexec({"/x", kProduct, "/qn", "/log", log}), 0);
  EXPECT_FALSE(Installed());
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("Action start: LogOnRemove."), std::string::npos) << text;
  EXPECT_NE(text.find("REMOVE=ALL Installed=1 notes=/Product/relnotes.txt"), std::string::npos) << text;
  EXPECT_NE(text.find("Action skipped: LogOnInstall (condition false)."), std::string::npos) << text;
  EXPECT_NE(text.find("Msiexec: removed " + std::string(kProduct)), std::string::npos) << text;
}

TEST_F(MsiexecTest, AnActionThatFailsEndsTheRunAndChangesNothing) {
  const struct {
    const char* result;
    int code;
    bool installed;
  } cases[] = {
      {"RESULT=1603", 1603, false}, {"RESULT=1602", 1602, false}, {"RESULT=5", 1603, false},
      {"RESULT=259", 0, true},      {"RESULT=0", 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Msiexec({"/i", package_, "/qn", "GATE=1", c.result}), c.code) << c.result;
    EXPECT_EQ(Installed(), c.installed) << c.result;
    if (Installed()) {
      ASSERT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
    }
  }
  // A removal that an action stops leaves the product registered.
  ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
  EXPECT_EQ(Msiexec({"/x", package_, "/qn", "GATE=1", "RESULT=1603"}), 1603);
  EXPECT_TRUE(Installed());
  EXPECT_EQ(Msiexec({"/x", kProduct, "/qn", "GATE=1", "RESULT=1602"}), 1602);
  EXPECT_TRUE(Installed());
  EXPECT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
  EXPECT_EQ(Msiexec({"/x", kProduct, "/qn"}), 1605);
}

// An action whose library ends the process (exit) fails the run as an action
// that failed, whatever status it chose, and leaves no file in TEMP: neither
// its library nor the package's private copy.
TEST_F(MsiexecTest, AnActionThatEndsTheProcessFailsTheRunAndLeavesNothingInTemp) {
  const std::string package = BuildPackage("ends.msi", {{"EndProcess", "", "550"}});
  ASSERT_FALSE(package.empty());
  const std::string log = PathIn("ends.log");
  for (const char* result : {"RESULT=0", "RESULT=3"}) {
    EXPECT_EQ(Msiexec({"/i", package, "/qn", result, "/l*v", log}), 1603) << result;
    EXPECT_FALSE(Installed()) << result;
    EXPECT_NE(ReadFile(log).find("Action ended: EndProcess. Return value 1603."), std::string::npos) << ReadFile(log);
    ExpectNothingLeftInTemp();
  }
}

// A rollback action runs only when the run fails, newest first and in the
// rollback run mode; a commit action only after every other action succeeded.
// A failure names the actions whose changes stay.
TEST_F(MsiexecTest, RollbackActionsRunOnlyOnFailureAndCommitActionsLast) {
  const std::string package = BuildPackage("inscript.msi", {{"UndoHello", "", "150"}, {"CommitHello", "", "160"}});
  const std::string log = PathIn("done.log");
  ASSERT_EQ(Msiexec({"/i", package, "/qn", "/l*v", log}), 0);
  std::string text = ReadFile(log);
  EXPECT_NE(text.find("Action scheduled for rollback: UndoHello."), std::string::npos) << text;
  EXPECT_EQ(text.find("Action start: UndoHello."), std::string::npos) << text;
  EXPECT_EQ(text.find("rollback=1"), std::string::npos) << text;
  const std::size_t commit = text.find("Action start: CommitHello.");
  ASSERT_NE(commit, std::string::npos) << text;
  EXPECT_LT(text.find("Action start: LogOnInstall."), commit) << text;  // after the later rows
  EXPECT_NE(text.find("(LogRunModes) rollback=0 commit=1"), std::string::npos) << text;
  ASSERT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);

  std::string out;
  std::string err;
  const std::string failed = PathIn("failed.log");
  EXPECT_EQ(MsiexecOutput("/i \"" + package + "\" /qn GATE=1 RESULT=1603 /l*v \"" + failed + "\"", &out, &err),
            1603 & 0xFF);
  EXPECT_FALSE(Installed());
  text = ReadFile(failed);
  EXPECT_NE(text.find("Rollback: UndoHello\nAction start: UndoHello.\n(LogRunModes) rollback=1 commit=0\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Action start: CommitHello."), std::string::npos) << text;
  EXPECT_EQ(err, "Msiexec: action Gate ended with 1603; the product was not installed; not undone: the changes of "
                 "SayHello, LogOnInstall, which ran before it; rollback actions run: UndoHello\n");

  // A condition that cannot be read, after actions ran, fails the run in the same way.
  const std::string unreadable =
      BuildPackage("inscript-unreadable.msi",
                   {{"UndoHello", "", "150"}, {"CommitHello", "", "160"}, {"Gate", "(GATE", "500"}});
  const std::string stopped = PathIn("stopped.log");
  EXPECT_EQ(MsiexecOutput("/i \"" + unreadable + "\" /qn /l*v \"" + stopped + "\"", &out, &err), 1603 & 0xFF);
  EXPECT_FALSE(Installed());
  text = ReadFile(stopped);
  EXPECT_NE(text.find("Rollback: UndoHello\nAction start: UndoHello.\n(LogRunModes) rollback=1 commit=0\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(err, "Msiexec: the condition of Gate cannot be read: (GATE; the product was not installed; not undone: "
                 "the changes of SayHello, LogOnInstall, which ran before it; rollback actions run: UndoHello\n");
}

// A table the run needs that is there but cannot be read (columns that are
// not the standard ones) stops the run: its actions (a check that would
// refuse the install) or components must not be left out without a word.
TEST_F(MsiexecTest, ATableThatCannotBeReadStopsTheRun) {
  const TableText sequence{"InstallExecuteSequence", {"Action", "Condition", "Sequence"}, {"s72", "S255", "I2"},
                           {"Action"}, {{"Gate", "", "100"}}};
  const TableText actions{"CustomAction", {"Action", "Type", "Source", "Target"}, {"s72", "i2", "S72", "S255"},
                          {"Action"}, {{"Gate", "1", "TestActions", "ReturnResult"}}};
  const TableText components{"Component", {"Component", "ComponentId", "Directory_", "KeyPath"},
                             {"s72", "S38", "s72", "S72"}, {"Component"},
                             {{"Main", "{5A0B0C0D-1111-2222-3333-444455556666}", "TARGETDIR", ""}}};
  const struct {
    const char* table;
    std::size_t renamed;  // which of the three tables below loses a standard column name
    std::size_t column;
    const char* name;
  } cases[] = {{"InstallExecuteSequence", 0, 1, "Cond"}, {"CustomAction", 1, 1, "Kind"}, {"Component", 2, 3, "KeyFile"}};
  for (const auto& c : cases) {
    std::vector<TableText> tables = {sequence, actions, components};
    tables[c.renamed].columns[c.column] = c.name;
    PackageBuilder builder(Folder());
    builder.AddProperties(
        {{"ProductCode", kProduct}, {"ProductName", "Odd Product"}, {"ProductVersion", "1.0"}, {"RESULT", "0"}});
    builder.AddDirectories({{"TARGETDIR", "", "SourceDir"}});
    for (const TableText& table : tables) builder.AddTable(table);
    builder.AddBinary("TestActions", ReadFile(BinDir() + "/libmsitestactions.so"));
    const std::string package = builder.Build(std::string("odd-") + c.table + ".msi");
    ASSERT_FALSE(package.empty());
    std::string out;
    std::string err;
    EXPECT_EQ(MsiexecOutput("/i \"" + package + "\" /qn", &out, &err), 1603 & 0xFF) << c.table;
    EXPECT_EQ(err, "Msiexec: the " + std::string(c.table) + " table of the package cannot be read\n");
    EXPECT_FALSE(Installed()) << c.table;
  }
}

TEST_F(MsiexecTest, AConditionThatCannotBeReadStopsTheInstall) {
  const std::string broken = BuildPackage("broken.msi", {{"SayHello2", "REMOVE = ", "100"}});
  // The action must exist for its condition to be read.
  std::string out;
  std::string err;
  const std::string unreadable = BuildPackage("unreadable.msi", {{"SayHello", "(Installed", "100"}});
  EXPECT_EQ(MsiexecOutput("/i \"" + unreadable + "\" /qn", &out, &err), 1603 & 0xFF);
  EXPECT_FALSE(Installed());
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("the condition of SayHello cannot be read: (Installed"), std::string::npos) << err;
  // A row that names no custom action of type 1 is skipped, whatever its condition.
  EXPECT_EQ(Msiexec({"/i", broken, "/qn"}), 0);
}

TEST_F(MsiexecTest, StandardOutputStaysEmptyAndReportsGoToStandardErrorUnlessQuiet) {
  std::string out;
  std::string err;
  ASSERT_EQ(MsiexecOutput("/i \"" + package_ + "\" /qn", &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  ASSERT_EQ(MsiexecOutput("/x " + std::string(kProduct) + " /qb", &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "Msiexec: removed " + std::string(kProduct) + "\n");
  ASSERT_EQ(MsiexecOutput("/i \"" + package_ + "\"", &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "Msiexec: installed " + std::string(kProduct) + "\n");
}

// A package without an InstallExecuteSequence (as the sample medium's are)
// has no actions to run: the missing table is no message for the console.
TEST_F(MsiexecTest, APackageWithoutASequenceInstallsWithoutAWordUnderQuiet) {
  PackageBuilder builder(Folder());
  builder.AddProperties({{"ProductCode", kProduct}, {"ProductName", "Plain Product"}, {"ProductVersion", "1.0"}});
  const std::string plain = builder.Build("plain.msi");
  ASSERT_FALSE(plain.empty());
  std::string out;
  std::string err;
  ASSERT_EQ(MsiexecOutput("/i \"" + plain + "\" /qn", &out, &err), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_TRUE(Installed());
}

TEST_F(MsiexecTest, UserInterfaceLevelsTakeTheScriptedAnswers) {
  const struct {
    const char* ui;
    const char* answers;
    int code;
  } cases[] = {
      {"/qn", "7", 0},        // no user interface: the box answers 0, the install goes on
      {"/qf", "7", 1602},     // "No" cancels
      {"/qb", "6", 0},        // "Yes" goes on
      {"/qr", "7", 1602},
      {"/passive", "7", 0},   // a progress bar only: no box, the answer is 0 as without UI
  };
  for (const auto& c : cases) {
    setenv("QUENMARK_MSI_ANSWERS", c.answers, 1);
    EXPECT_EQ(Msiexec({"/i", package_, c.ui, "ASK=1"}), c.code) << c.ui;
    EXPECT_EQ(Installed(), c.code == 0) << c.ui;
    if (Installed()) {
      ASSERT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
    }
  }
}

// A cached package that is gone, cut short, or another product's (the cache
// changed by hand) stops the removal before any action runs: the product
// stays registered, and installing its package again makes it removable.
TEST_F(MsiexecTest, ACachedPackageThatIsGoneOrNotTheProductsStopsTheRemoval) {
  const std::string other = OneActionPackage({{"ProductCode", "{6A3B1C2D-0009-4A5B-8C9D-0E1F2A3B4C5D}"},
                                              {"ProductName", "Other Product"},
                                              {"ProductVersion", "1.0"}},
                                             "OtherHello", "LogHello")
                                .Build("other.msi");
  ASSERT_FALSE(other.empty());
  const struct {
    const char* name;
    std::function<void(const std::string& cached)> change;
  } cases[] = {
      {"gone", [](const std::string& cached) { std::filesystem::remove(cached); }},
      {"cut short", [](const std::string& cached) { std::filesystem::resize_file(cached, 1000); }},
      {"another product's",
       [&](const std::string& cached) {
         std::filesystem::copy_file(other, cached, std::filesystem::copy_options::overwrite_existing);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
    std::string cached;
    ASSERT_TRUE(CachedPackageOf(kProduct, &cached));
    c.change(cached);
    const std::string log = PathIn("remove.log");
    EXPECT_EQ(Msiexec({"/x", kProduct, "/qn", "/l*v", log}), 1612);
    EXPECT_TRUE(Installed());
    EXPECT_EQ(ReadFile(log).find("Action start"), std::string::npos) << ReadFile(log);
    ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
    EXPECT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
    EXPECT_FALSE(Installed());
  }
  // A product registered without a package has no actions to run.
  ASSERT_EQ(RunTool("msireg", {"register", "{6A3B1C2D-0008-4A5B-8C9D-0E1F2A3B4C5D}", "Plain", "1.0"}), 0);
  EXPECT_EQ(Msiexec({"/x", "{6A3B1C2D-0008-4A5B-8C9D-0E1F2A3B4C5D}", "/qn"}), 0);
}

// The package holds version 4.0.1 of the product. Installed at an older
// version or at the same one it installs over it; a newer version stays, and
// nothing of the package runs.
TEST_F(MsiexecTest, APackageNeverTakesAProductBackToAnOlderVersion) {
  struct Case {
    const char* installed;
    int exitCode;
    const char* versionAfter;
  };
  for (const Case& c : {Case{"3.9", 0, "4.0.1"}, Case{"4.0.1", 0, "4.0.1"}, Case{"4.0", 0, "4.0.1"},
                        Case{"4.0.2", 1638, "4.0.2"}, Case{"5", 1638, "5"}}) {
    ASSERT_EQ(RunTool("msireg", {"register", kProduct, "Sequence Product", c.installed}), 0) << c.installed;
    const std::string log = PathIn("over.log");
    EXPECT_EQ(Msiexec({"/i", package_, "/qn", "/l*v", log}), c.exitCode) << c.installed;
    char version[64];
    DWORD length = sizeof version;
    ASSERT_EQ(MsiGetProductInfoA(kProduct, "VersionString", version, &length), 0u) << c.installed;
    EXPECT_STREQ(version, c.versionAfter) << c.installed;
    const std::string text = ReadFile(log);
    if (c.exitCode == 1638) {
      EXPECT_EQ(text.find("Action start:"), std::string::npos) << text;  // nothing ran
      EXPECT_NE(text.find("another version of this product is already installed: " + std::string(kProduct) + " " +
                          c.installed + ", newer than this package's 4.0.1"),
                std::string::npos)
          << text;
    }
    ASSERT_EQ(RunTool("msireg", {"remove", kProduct}), 0) << c.installed;
  }
}

// A newer version registered while this package's actions run (another
// install at the same time) stays: the older package ends with 1638, says
// which of its actions ran, and registers nothing, instead of taking the
// product back.
TEST_F(MsiexecTest, ANewerVersionRegisteredWhileThePackageRunsStays) {
  const std::string script = PathIn("register-newer.sh");
  testsupport::WriteFile(script, "exec \"" + BinDir() + "/msireg\" register " + kProduct + " Newer 4.0.2\n");
  const std::string package = BuildPackage("older.msi", {{"RunScript", "RUNSCRIPT", "800"}});
  std::string out;
  std::string err;
  EXPECT_EQ(MsiexecOutput("/i \"" + package + "\" /qn RUNSCRIPT=\"" + script + "\"", &out, &err), 1638 & 0xFF);
  EXPECT_NE(err.find("another version of this product is already installed: " + std::string(kProduct) +
                     " 4.0.2, newer than this package's 4.0.1; the product was not installed; not undone: the "
                     "changes of SayHello, LogOnInstall, RunScript, which ran before it\n"),
            std::string::npos)
      << err;
  char version[64];
  DWORD length = sizeof version;
  ASSERT_EQ(MsiGetProductInfoA(kProduct, "VersionString", version, &length), 0u);
  EXPECT_STREQ(version, "4.0.2");
  EXPECT_TRUE(CachedPackageNames().empty()) << "the older package was cached";
  ExpectNothingLeftInTemp();
}

// A product is registered under its ProductCode: a package whose code is
// missing or is not a braced GUID is refused (1603) before anything runs, and
// nothing is registered or cached.
TEST_F(MsiexecTest, APackageWithoutAValidProductCodeIsRefusedBeforeItRuns) {
  for (const char* code : {"", "QMPRODUCT", "6A3B1C2D-0007-4A5B-8C9D-0E1F2A3B4C5D"}) {
    SCOPED_TRACE(code);
    std::vector<std::pair<std::string, std::string>> properties = {{"ProductName", "No Code"},
                                                                    {"ProductVersion", "1.0"}};
    if (*code) properties.emplace_back("ProductCode", code);
    const std::string package = OneActionPackage(properties, "LogOnInstall", "LogState").Build("nocode.msi");
    const std::string log = PathIn("nocode.log");
    EXPECT_EQ(Msiexec({"/i", package, "/qn", "/l*v", log}), 1603);
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.find("Action start:"), std::string::npos) << text;  // nothing ran
    EXPECT_NE(text.find("the package has no valid ProductCode"), std::string::npos) << text;
    EXPECT_TRUE(CachedPackageNames().empty());
    EXPECT_FALSE(Installed()) << "registered under the braced form of its code";
    ExpectNothingLeftInTemp();
  }
}

// A product registered without a version reads as not installed to the
// setup engine and the rule checks, while the store holds it: such a package
// is refused before it runs, and an installed product keeps its version.
TEST_F(MsiexecTest, APackageWithoutAVersionIsRefusedBeforeItRuns) {
  const std::string unversioned =
      OneActionPackage({{"ProductCode", kProduct}, {"ProductName", "Sequence Product"}}, "LogOnInstall", "LogState")
          .Build("unversioned.msi");
  struct Case {
    const char* label;
    std::string package;
    std::vector<std::string> properties;  // on the command line
    const char* installedBefore;          // "" for none
    int exitCode;
    const char* versionAfter;             // "" for not installed
  };
  const std::vector<Case> cases = {
      {"no version", unversioned, {}, "", 1603, ""},
      {"no version over an installed one", unversioned, {}, "5.0", 1603, "5.0"},
      {"an empty version on the command line", package_, {"ProductVersion="}, "", 1603, ""},
      {"the command line gives the version", unversioned, {"ProductVersion=2.0"}, "", 0, "2.0"},
      {"the package's own version", package_, {}, "", 0, "4.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (*c.installedBefore) {
      ASSERT_EQ(RunTool("msireg", {"register", kProduct, "Sequence Product", c.installedBefore}), 0);
    }
    const std::string log = PathIn("unversioned.log");
    std::vector<std::string> arguments = {"/i", c.package, "/qn", "/l*v", log};
    arguments.insert(arguments.end(), c.properties.begin(), c.properties.end());
    EXPECT_EQ(Msiexec(arguments), c.exitCode);
    char version[64] = "";
    DWORD length = sizeof version;
    const UINT found = MsiGetProductInfoA(kProduct, "VersionString", version, &length);
    EXPECT_EQ(found == ERROR_SUCCESS, *c.versionAfter != '\0');
    EXPECT_STREQ(version, c.versionAfter);
    if (c.exitCode == 1603) {
      const std::string text = ReadFile(log);
      EXPECT_EQ(text.find("Action start:"), std::string::npos) << text;  // nothing ran
      EXPECT_NE(text.find("the package has no ProductVersion"), std::string::npos) << text;
    }
    if (found == ERROR_SUCCESS) {
      ASSERT_EQ(RunTool("msireg", {"remove", kProduct}), 0);
    }
  }
}

TEST_F(MsiexecTest, AStoreThatCannotBeReadStopsTheInstallBeforeAnything) {
  ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
  std::string cached;
  ASSERT_TRUE(CachedPackageOf(kProduct, &cached));
  const std::string before = ReadFile(cached);
  const std::string state = StoreFolder() + "/installed.txt";
  testsupport::WriteFile(state, ReadFile(state) + "a line nobody wrote\n");

  const std::string newer = BuildPackage("newer.msi", {{"Extra", "", "900"}});
  std::string out;
  std::string err;
  const std::string log = PathIn("damaged.log");
  EXPECT_EQ(MsiexecOutput("/i \"" + newer + "\" /qn /l*v \"" + log + "\"", &out, &err), 1603 & 0xFF);
  EXPECT_NE(err.find("cannot read the installed products"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(log).find("Action start:"), std::string::npos) << ReadFile(log);  // no action ran
  EXPECT_TRUE(ReadFile(cached) == before);  // the installed product keeps its cached package
}

// A store that can be read but whose lock cannot be taken (a user without the
// right to change it; here the lock file is a folder) fails the install before
// any action runs: the cached package is left as it was, so that an installed
// product keeps the package of the version the store names, and a new one
// leaves none behind.
TEST_F(MsiexecTest, AStoreThatCannotBeChangedKeepsTheCachedPackageAsItWas) {
  for (const bool installedBefore : {false, true}) {
    SCOPED_TRACE(installedBefore ? "installed before" : "new product");
    std::string cached;
    std::string before;
    ASSERT_TRUE(InstallFirstWhen(installedBefore, &cached, &before));
    const std::string lock = StoreFolder() + "/installed.lock";
    std::filesystem::remove(lock);
    ASSERT_TRUE(std::filesystem::create_directories(lock));

    const std::string newer = BuildPackage(installedBefore ? "newer.msi" : "first.msi", {{"Extra", "", "900"}});
    std::string out;
    std::string err;
    const std::string log = PathIn(installedBefore ? "newer.log" : "first.log");
    EXPECT_EQ(MsiexecOutput("/i \"" + newer + "\" /qn /l*v \"" + log + "\"", &out, &err), 1603 & 0xFF);
    EXPECT_NE(err.find("cannot change the installed products"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(log).find("Action start:"), std::string::npos) << ReadFile(log);  // no action ran
    EXPECT_EQ(Installed(), installedBefore);
    const std::vector<std::string> packages = CachedPackageNames();
    if (installedBefore) {
      EXPECT_TRUE(ReadFile(cached) == before) << "the installed version's cached package was replaced";
      EXPECT_EQ(packages, std::vector<std::string>{std::string(kProduct) + ".msi"});
    } else {
      EXPECT_TRUE(packages.empty()) << "a package was cached for a product that is not installed: " << packages[0];
    }
    std::filesystem::remove(lock);
    if (installedBefore) {
      // Once the store can be changed, the upgrade replaces the package and keeps no other copy.
      ASSERT_EQ(Msiexec({"/i", newer, "/qn"}), 0);
      EXPECT_TRUE(ReadFile(cached) == ReadFile(newer));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(StoreFolder() + "/packages"),
                              std::filesystem::directory_iterator()),
                1);
      ASSERT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
    }
  }
}

// A file-size limit (RLIMIT_FSIZE) too small for the cached package makes its
// copy fail like a full disk: the run ends with 1603 and says why, where the
// system's SIGXFSZ would end it mid-copy without a word and leave the partial
// copy behind in the package cache.
TEST_F(MsiexecTest, AFileSizeLimitEndsTheRunWith1603AndLeavesTheCacheAsItWas) {
  for (const bool installedBefore : {false, true}) {
    SCOPED_TRACE(installedBefore ? "installed before" : "new product");
    std::string cached;
    std::string before;
    ASSERT_TRUE(InstallFirstWhen(installedBefore, &cached, &before));
    // Its library's actions stay out, so that the run comes as far as the copy.
    const std::string newer = BuildPackage(installedBefore ? "newer.msi" : "first.msi",
                                           {{"Extra", "", "900"}, {"SayHello", "0", "200"}, {"LogOnInstall", "0", "300"}});
    ASSERT_GT(ReadFile(newer).size(), 4096u);
    std::string out;
    std::string err;
    EXPECT_EQ(MsiexecOutput("/i \"" + newer + "\" /qn", &out, &err, "exec prlimit --fsize=2048 "), 1603 & 0xFF);
    // The package's private copy, which runs and is cached, is the first to pass the limit.
    EXPECT_NE(err.find("cannot copy the package " + newer), std::string::npos) << err;
    EXPECT_EQ(Installed(), installedBefore);
    if (installedBefore) {
      EXPECT_TRUE(ReadFile(cached) == before) << "the installed version's cached package was changed";
    }
    for (const std::string& name : CachedPackageNames())
      EXPECT_EQ(name.find(".part"), std::string::npos) << StoreFolder() + "/packages/" + name;
    ExpectNothingLeftInTemp();
  }
}

// A medium that changes while the package runs (an action of the package
// here writes another product's package of the same file name over it): the
// product is registered with the package that ran, and a later removal runs
// that package's actions, not the other product's.
TEST_F(MsiexecTest, TheCachedPackageIsTheOneThatRanWhenTheMediumChangesDuringTheRun) {
  PackageBuilder otherProduct(Folder());
  otherProduct.AddProperties({{"ProductCode", "{6A3B1C2D-0008-4A5B-8C9D-0E1F2A3B4C5D}"},
                              {"ProductName", "Other Product"},
                              {"ProductVersion", "9.0.0"}});
  const std::string other = otherProduct.Build("other.msi");
  ASSERT_FALSE(other.empty());
  const std::string package = BuildPackage("medium.msi", {{"SwapPackage", "SWAPFROM", "800"}});
  const std::string ran = ReadFile(package);
  const std::string log = PathIn("install.log");
  ASSERT_EQ(Msiexec({"/i", package, "/qn", "/l*v", log, "SWAPFROM=" + other}), 0) << ReadFile(log);
  ASSERT_EQ(ReadFile(package), ReadFile(other)) << "the package on the medium was not changed";
  std::string cached;
  ASSERT_TRUE(CachedPackageOf(kProduct, &cached));
  EXPECT_TRUE(ReadFile(cached) == ran) << "the cached package is not the one that ran";

  const std::string removal = PathIn("remove.log");
  ASSERT_EQ(Msiexec({"/x", kProduct, "/qn", "/l*v", removal}), 0);
  EXPECT_NE(ReadFile(removal).find("Action start: LogOnRemove."), std::string::npos) << ReadFile(removal);
  ExpectNothingLeftInTemp();
}

// An upgrade whose process was killed after it cached the new package but
// before its registration stood leaves the store naming the installed version:
// a removal then runs the actions of that version's package, not the new one's,
// and leaves nothing in the package cache; also after such an upgrade of an
// earlier build, which kept no second name of the state.
TEST_F(MsiexecTest, ARemovalAfterAnUpgradeCutShortRunsTheRegisteredPackage) {
  const std::string newer = BuildPackage("newer.msi", {{"Extra", "", "900"}});
  for (const bool earlierBuild : {false, true}) {
    SCOPED_TRACE(earlierBuild ? "left by an earlier build" : "left by this build");
    ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
    std::string cached;
    ASSERT_TRUE(CachedPackageOf(kProduct, &cached));
    LeaveAnUpgradeCutShort(StoreFolder() + "/installed.txt", cached, ReadFile(newer), !earlierBuild);

    const std::string log = PathIn(earlierBuild ? "remove-earlier.log" : "remove.log");
    ASSERT_EQ(Msiexec({"/x", kProduct, "/qn", "/l*v", log}), 0);
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Action start: LogOnRemove."), std::string::npos) << text;
    EXPECT_EQ(text.find("Extra"), std::string::npos) << "the new package's sequence ran:\n" << text;
    EXPECT_FALSE(Installed());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(StoreFolder() + "/packages"),
                            std::filesystem::directory_iterator()),
              0);
  }
}

// A store whose lock cannot be taken cannot be changed: a removal stops before
// its package's actions run, instead of running them and leaving the product
// registered.
TEST_F(MsiexecTest, ARemovalThatCannotLockTheStoreRunsNothing) {
  ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
  const std::string lock = StoreFolder() + "/installed.lock";
  std::filesystem::remove(lock);
  std::filesystem::create_directory(lock);

  const std::string log = PathIn("remove.log");
  std::string out;
  std::string err;
  EXPECT_EQ(MsiexecOutput("/x " + std::string(kProduct) + " /qn /l*v \"" + log + "\"", &out, &err), 1603 & 0xFF);
  EXPECT_NE(err.find("cannot change the installed products"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(log).find("Action start: LogOnRemove."), std::string::npos) << ReadFile(log);
  std::filesystem::remove(lock);
  EXPECT_TRUE(Installed());
}

// A package whose components cannot all be registered fails before any action
// runs and before the store changes: the product is neither registered nor
// given a cached package, and no action's change is left behind.
TEST_F(MsiexecTest, AComponentThatCannotBeRegisteredLeavesNoHalfInstalledProduct) {
  PackageBuilder builder = OneActionPackage(
      {{"ProductCode", kProduct}, {"ProductName", "Broken Product"}, {"ProductVersion", "1.0"}}, "SayHello", "LogHello");
  builder.AddDirectories({{"TARGETDIR", "", "SourceDir"}});
  builder.AddComponents({{"Good", "{5A0B0C0D-1111-2222-3333-444455556666}", "TARGETDIR", "0", "", ""},
                         {"Bad", "not a code", "TARGETDIR", "0", "", ""}});
  const std::string broken = builder.Build("broken.msi");
  ASSERT_FALSE(broken.empty());

  const std::string log = PathIn("broken.log");
  std::string out;
  std::string err;
  EXPECT_EQ(MsiexecOutput("/i \"" + broken + "\" /qn /l*v \"" + log + "\"", &out, &err), 1603 & 0xFF);
  EXPECT_NE(err.find("the component Bad has no valid ComponentId: not a code"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(log).find("Action start: SayHello."), std::string::npos) << ReadFile(log);
  EXPECT_FALSE(Installed());
  char client[39];
  EXPECT_EQ(MsiEnumClientsA("{5A0B0C0D-1111-2222-3333-444455556666}", 0, client), ERROR_UNKNOWN_COMPONENT);
  EXPECT_FALSE(std::filesystem::exists(StoreFolder() + "/packages")) << "a package was cached";
}

TEST_F(MsiexecTest, TheLogFileStartsEmptyUnlessAppendIsAsked) {
  const std::string log = PathIn("kept.log");
  testsupport::WriteFile(log, "earlier run\n");
  ASSERT_EQ(Msiexec({"/i", package_, "/qn", "/L*V", log}), 0);
  EXPECT_EQ(ReadFile(log).find("earlier run"), std::string::npos);
  EXPECT_NE(ReadFile(log).find("Msiexec: installed"), std::string::npos);
  ASSERT_EQ(Msiexec({"/x", kProduct, "/qn", "/l*v+", log}), 0);
  EXPECT_NE(ReadFile(log).find("Msiexec: installed"), std::string::npos);
  EXPECT_NE(ReadFile(log).find("Msiexec: removed"), std::string::npos);
}

// A run that ends before the package is open (it is missing, is no package,
// or cannot be copied to the temporary folder) names the reason in the
// install log as well, not only on standard error: the log that /l names is
// often all that comes back from an unattended install.
TEST_F(MsiexecTest, AFailureBeforeThePackageOpensIsInTheInstallLog) {
  const std::string notAPackage = PathIn("not-a-package.msi");
  testsupport::WriteFile(notAPackage, "not a package\n");
  const std::string missing = PathIn("no-such-package.msi");
  const struct {
    const char* name;
    std::string package;
    std::string shellFirst;
    int status;
    std::string line;
  } cases[] = {
      {"missing", missing, "", 1619 & 0xFF, "Msiexec: cannot open the package " + missing + "\n"},
      {"not a package", notAPackage, "", 1619 & 0xFF, "Msiexec: cannot open the package " + notAPackage + "\n"},
      {"cannot be copied", package_, "exec prlimit --fsize=2048 ", 1603 & 0xFF,
       "Msiexec: cannot copy the package " + package_ + ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = PathIn("before-open.log");
    std::string out;
    std::string err;
    EXPECT_EQ(MsiexecOutput("/i \"" + c.package + "\" /qn /l*v \"" + log + "\"", &out, &err, c.shellFirst), c.status)
        << err;
    EXPECT_EQ(ReadFile(log).rfind(c.line, 0), 0u) << ReadFile(log);
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    EXPECT_FALSE(Installed());
  }
}

// One installation at a time: a removal and an install whose checks each
// passed could otherwise interleave (a product installed while the one it
// depends on is removed). A run while another holds the machine ends with
// 1618 before anything, its log file included, is touched.
TEST_F(MsiexecTest, ARunWhileAnotherRunsIsRefused) {
  const std::string log = PathIn("second.log");
  testsupport::WriteFile(log, "the running install's lines\n");
  {
    std::filesystem::create_directories(StoreFolder());
    const platform::FileLock running(StoreFolder() + "/execute.lock", platform::FileLock::Mode::Exclusive);
    ASSERT_TRUE(running.IsLocked()) << running.Error();
    EXPECT_EQ(Msiexec({"/i", package_, "/qn", "/l*v", log}), 1618);
    EXPECT_FALSE(Installed());
    EXPECT_EQ(ReadFile(log), "the running install's lines\n");
  }
  ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
  {
    const platform::FileLock running(StoreFolder() + "/execute.lock", platform::FileLock::Mode::Exclusive);
    EXPECT_EQ(Msiexec({"/x", kProduct, "/qn"}), 1618);
    EXPECT_TRUE(Installed());
  }
  EXPECT_EQ(Msiexec({"/x", kProduct, "/qn"}), 0);
  EXPECT_FALSE(Installed());
}

// A lock file that cannot be opened (here a folder; for a user without the
// right to write it, one that an administrator's run left) stops the run with
// 1603 and its reason before anything is touched, instead of a run that goes
// on without the lock while another may run.
TEST_F(MsiexecTest, AnInstallationLockThatCannotBeTakenStopsTheRun) {
  ASSERT_TRUE(std::filesystem::create_directories(StoreFolder() + "/execute.lock"));
  const std::string log = PathIn("unlocked.log");
  std::string out;
  std::string err;
  EXPECT_EQ(MsiexecOutput("/i \"" + package_ + "\" /qn /l*v \"" + log + "\"", &out, &err), 1603 & 0xFF);
  EXPECT_NE(err.find("Msiexec: cannot take the installation lock: cannot open lock file " + StoreFolder() +
                     "/execute.lock"),
            std::string::npos)
      << err;
  EXPECT_FALSE(Installed());
  EXPECT_FALSE(std::filesystem::exists(log));
}

// A store whose lock can be taken but that cannot take the change after the
// sequence ran (here a package cache that an administrator's run left, which
// this user may not write): the rollback actions run and the report names the
// actions whose changes stay, as after a failed action. Before, the run ended
// with the store's reason alone and no rollback action ran.
TEST_F(MsiexecTest, AChangeTheStoreCannotTakeAfterTheSequenceRunsTheRollbackActions) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can leave a folder of its own in another user's store";
  const std::string package = BuildPackage("inscript.msi", {{"UndoHello", "", "150"}, {"CommitHello", "", "160"}});
  ASSERT_TRUE(std::filesystem::create_directories(StoreFolder()));
  testsupport::GiveToUnprivilegedUser(MachineRoot());
  testsupport::GiveToUnprivilegedUser(ScratchFolder());
  ASSERT_TRUE(std::filesystem::create_directory(StoreFolder() + "/packages"));  // the superuser's
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(BinDir() + "/Msiexec", package, StoreFolder());
  const std::string log = PathIn("unregistered.log");
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] {
    std::string out;
    std::string err;
    return MsiexecOutput("/i \"" + package + "\" /qn /l*v \"" + log + "\"", &out, &err) == (1603 & 0xFF);
  }));
  const std::string err = ReadFile(PathIn("stderr.txt"));
  EXPECT_EQ(err.rfind("Msiexec: cannot register the product: installed-products store unavailable: cannot create " +
                          StoreFolder() + "/packages/",
                      0),
            0u)
      << err;
  EXPECT_NE(err.find(": Permission denied; the product was not installed; not undone: the changes of SayHello, "
                     "LogOnInstall, CommitHello, which ran before it; rollback actions run: UndoHello\n"),
            std::string::npos)
      << err;
  EXPECT_NE(ReadFile(log).find("Rollback: UndoHello\nAction start: UndoHello.\n(LogRunModes) rollback=1 commit=0\n"),
            std::string::npos)
      << ReadFile(log);
  EXPECT_FALSE(Installed());
}

// A package that this user may not read ends the run with 1619 and says why,
// not only that it cannot be opened.
TEST_F(MsiexecTest, APackageThatMayNotBeReadSaysWhy) {
  testsupport::GiveToUnprivilegedUser(ScratchFolder());
  ASSERT_EQ(0, ::chmod(package_.c_str(), 0));
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(BinDir() + "/Msiexec", package_);
  std::string err;
  const bool refused = testsupport::RunAsUnprivilegedUser([&] {
    std::string out;
    return MsiexecOutput("/i \"" + package_ + "\" /qn", &out, &err) == (1619 & 0xFF);
  });
  err = ReadFile(PathIn("stderr.txt"));
  EXPECT_TRUE(refused) << err;
  EXPECT_NE(err.find("Msiexec: cannot open the package " + package_ + " (cannot open " + package_ +
                     ": Permission denied)"),
            std::string::npos)
      << err;
  EXPECT_FALSE(Installed());
}

TEST_F(MsiexecTest, WrongCommandLinesAreRefused) {
  EXPECT_EQ(Msiexec({"/i", package_, "/l*v"}), 1639);
  EXPECT_EQ(Msiexec({"/i", package_, "/l*v", PathIn("no/such/folder/x.log")}), 1639);
  EXPECT_EQ(Msiexec({"/i", package_, "/l*v", ""}), 1639);  // no name is no log file either
  EXPECT_EQ(Msiexec({"/i", package_, "/qz"}), 1639);
  EXPECT_EQ(Msiexec({"/i", package_, "/x", package_}), 1639);
  EXPECT_FALSE(Installed());
  // A removal is always whole: REMOVE naming features (or "all", which the
  // package's conditions do not take for "ALL") would skip the package's
  // actions for a removal and still remove the product.
  ASSERT_EQ(Msiexec({"/i", package_, "/qn"}), 0);
  EXPECT_EQ(Msiexec({"/x", kProduct, "REMOVE=Docs", "/qn"}), 1639);
  EXPECT_EQ(Msiexec({"/x", kProduct, "REMOVE=all", "/qn"}), 1639);
  EXPECT_TRUE(Installed());
  EXPECT_EQ(Msiexec({"/x", kProduct, "REMOVE=ALL", "/qn"}), 0);
  EXPECT_FALSE(Installed());
}

}  // namespace
}  // namespace installer_test
