// Target paths resolved from the Directory table as costing resolves them:
// the root from TARGETDIR or ROOTDRIVE, every other folder below its parent
// by the long target name of its DefaultDir, a folder's own property winning,
// and the folders below a moved one following it.
#include "InstallerTestSupport.h"

namespace installer_test {
namespace {

// Builds a small package whose Directory table chains folders from TARGETDIR down to DOCS, plus
// two folders that name each other as parent, and opens it as a session. Each test reads resolved
// paths either through MsiGetTargetPathA or by formatting a bracketed name with MsiFormatRecordA.
// Some tests first change TARGETDIR, ROOTDRIVE, a folder's property or a target path, then check
// which folders moved. session_ is opened in SetUp and closed in TearDown.
class DirectoryCostingTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    PackageBuilder builder(Folder());
    builder.AddProperties({{"ProductCode", "{6A3B1C2D-0009-4A5B-8C9D-0E1F2A3B4C5D}"}, {"ProductName", "Costing"}});
    // DefaultDir forms used here: "short|long" (only the long name goes into the target), "." for
    // the parent itself, and "target:source"; the LOOP_A/LOOP_B pair feeds
    // AParentLoopEndsAtTheRoot.
    builder.AddDirectories({{"TARGETDIR", "", "SourceDir"},
                            {"ProgramFilesFolder", "TARGETDIR", "PFiles"},
                            {"MAKER", "ProgramFilesFolder", "MAKER~1|Quenmark Maker"},
                            {"INSTALLDIR", "MAKER", "."},
                            {"APPDIR", "INSTALLDIR", "App:Source"},
                            {"DOCS", "APPDIR", "DOCS|Documents"},
                            {"LOOP_A", "LOOP_B", "A"},
                            {"LOOP_B", "LOOP_A", "B"}});
    // The component Docs lives in DOCS with Notes as its file, so [#Notes], [!Notes] and [$Docs]
    // all resolve below DOCS.
    builder.AddComponents({{"Docs", "{1A0B0C0D-1111-2222-3333-444455556666}", "DOCS", "0", "", "Notes"}});
    builder.AddFiles({{"Notes", "Docs", "RELNOT~1.TXT|relnotes.txt", "5", "", "", "0", "1"}});
    const std::string package = builder.Build("costing.msi");
    ASSERT_FALSE(package.empty());
    ASSERT_EQ(MsiOpenPackageA(package.c_str(), &session_), ERROR_SUCCESS);
  }
  void TearDown() override {
    MsiCloseHandle(session_);
    InstallerTest::TearDown();
  }

  // On success length holds the characters written without the terminating null, so the string
  // takes exactly the path; a path of 512 characters or more fails the EXPECT.
  std::string Target(const char* folder) {
    char path[512];
    DWORD length = sizeof path;
    EXPECT_EQ(MsiGetTargetPathA(session_, folder, path, &length), ERROR_SUCCESS) << folder;
    return std::string(path, length);
  }
  // Field 0 of a record holds the format template, and a record created with zero fields still has
  // field 0.
  std::string Formatted(const char* text) {
    MSIHANDLE record = MsiCreateRecord(0);
    MsiRecordSetStringA(record, 0, text);
    char buffer[512];
    DWORD length = sizeof buffer;
    EXPECT_EQ(MsiFormatRecordA(session_, record, buffer, &length), ERROR_SUCCESS);
    MsiCloseHandle(record);
    return std::string(buffer, length);
  }

  MSIHANDLE session_ = 0;
};

TEST_F(DirectoryCostingTest, EveryFolderIsResolvedBelowTheRootDrive) {
  const struct {
    const char* folder;
    const char* path;
  } cases[] = {
      {"TARGETDIR", "/"},
      {"ProgramFilesFolder", "/PFiles/"},
      {"MAKER", "/PFiles/Quenmark Maker/"},
      {"INSTALLDIR", "/PFiles/Quenmark Maker/"},  // "." is the parent itself
      {"APPDIR", "/PFiles/Quenmark Maker/App/"},  // the source part is not the target
      {"DOCS", "/PFiles/Quenmark Maker/App/Documents/"},
  };
  // Both routes must agree for every folder: the target path and the folder's name formatted in
  // brackets.
  for (const auto& c : cases) {
    EXPECT_EQ(Target(c.folder), c.path) << c.folder;
    EXPECT_EQ(Formatted((std::string("[") + c.folder + "]").c_str()), c.path) << c.folder;
  }
  EXPECT_EQ(Formatted("[#Notes] [!Notes] [$Docs]"),
            "/PFiles/Quenmark Maker/App/Documents/relnotes.txt /PFiles/Quenmark Maker/App/Documents/relnotes.txt "
            "/PFiles/Quenmark Maker/App/Documents/");
  // An unknown file formats as empty text, and a {} group holding an unknown component's folder
  // drops out whole, spaces included.
  EXPECT_EQ(Formatted("<[#NoSuchFile]>{ [$NoSuchComponent]}"), "<>");
}

TEST_F(DirectoryCostingTest, SetPropertiesWinAndTheFoldersBelowFollow) {
  // The value has no trailing separator; the resolved path gains one, and each folder below
  // rebases onto it.
  ASSERT_EQ(MsiSetPropertyA(session_, "TARGETDIR", "/opt/target"), ERROR_SUCCESS);
  EXPECT_EQ(Target("TARGETDIR"), "/opt/target/");
  EXPECT_EQ(Target("DOCS"), "/opt/target/PFiles/Quenmark Maker/App/Documents/");

  ASSERT_EQ(MsiSetPropertyA(session_, "INSTALLDIR", "/srv/quenmark"), ERROR_SUCCESS);
  EXPECT_EQ(Formatted("[INSTALLDIR]relnotes.txt"), "/srv/quenmark/relnotes.txt");  // the separator is added
  EXPECT_EQ(Target("APPDIR"), "/srv/quenmark/App/");
  EXPECT_EQ(Target("MAKER"), "/opt/target/PFiles/Quenmark Maker/");  // above it: unchanged

  // Deleting the property lets the folder follow its parent again.
  ASSERT_EQ(MsiSetPropertyA(session_, "INSTALLDIR", ""), ERROR_SUCCESS);
  EXPECT_EQ(Target("APPDIR"), "/opt/target/PFiles/Quenmark Maker/App/");

  // With TARGETDIR cleared the root comes from ROOTDRIVE, whose own trailing slash is not doubled.
  ASSERT_EQ(MsiSetPropertyA(session_, "TARGETDIR", ""), ERROR_SUCCESS);
  ASSERT_EQ(MsiSetPropertyA(session_, "ROOTDRIVE", "/mnt/d/"), ERROR_SUCCESS);
  EXPECT_EQ(Target("ProgramFilesFolder"), "/mnt/d/PFiles/");
}

TEST_F(DirectoryCostingTest, SetTargetPathMovesTheFolderAndItsChildren) {
  // DOCS has no path of its own, so it follows APPDIR to the new place.
  ASSERT_EQ(MsiSetTargetPathA(session_, "APPDIR", "/elsewhere/app"), ERROR_SUCCESS);
  EXPECT_EQ(Target("APPDIR"), "/elsewhere/app/");
  EXPECT_EQ(Target("DOCS"), "/elsewhere/app/Documents/");
  EXPECT_EQ(Formatted("[DOCS]|[#Notes]"), "/elsewhere/app/Documents/|/elsewhere/app/Documents/relnotes.txt");
  // A drive path keeps its separator below it.
  ASSERT_EQ(MsiSetTargetPathW(session_, u"MAKER", u"C:\\Program Files\\Maker"), ERROR_SUCCESS);
  // With a drive path above it, a folder's path ends in a backslash rather than a slash.
  EXPECT_EQ(Target("INSTALLDIR"), "C:\\Program Files\\Maker\\");
  EXPECT_EQ(Target("DOCS"), "/elsewhere/app/Documents/");  // set folders stay where they were put
  // A relative path is refused with ERROR_INVALID_PARAMETER; a name that is no folder gives
  // ERROR_DIRECTORY.
  EXPECT_EQ(MsiSetTargetPathA(session_, "APPDIR", "relative"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiSetTargetPathA(session_, "NOFOLDER", "/x"), ERROR_DIRECTORY);
}

TEST_F(DirectoryCostingTest, AParentLoopEndsAtTheRoot) {
  // Resolving must stop at the root rather than recurse forever; the test checks only that both
  // paths start at '/' and that LOOP_A's contains its own name.
  const std::string a = Target("LOOP_A");
  const std::string b = Target("LOOP_B");
  EXPECT_EQ(a.front(), '/');
  EXPECT_EQ(b.front(), '/');
  EXPECT_NE(a.find("A/"), std::string::npos) << a;
}

}  // namespace
}  // namespace installer_test
