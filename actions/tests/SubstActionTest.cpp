// The substitution action run by the action host on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "actions/tests/ActionTestSupport.h"

namespace {

using action_test::Utf16File;

const char* const kBox = "Non critical error happended.: ";

class SubstActionTest : public action_test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    std::filesystem::create_directories(InstallDir() + "/conf");
    package_ = BuildPackage(QUILLET_LIBRARY, {"Subst"}, {{"WEBROOT", "[INSTALLDIR]web\\"}, {"DBPASS", "s3cr3t-value"}});
    ASSERT_FALSE(package_.empty());
  }

  std::string Conf(const std::string& name) const { return InstallDir() + "/conf/" + name; }
  void Write(const std::string& path, const std::string& bytes) const { testsupport::WriteFile(path, bytes); }
  std::string Read(const std::string& path) const { return testsupport::ReadFile(path); }

  action_test::HostResult Subst(const std::string& tags, const std::string& files,
                                const std::vector<std::string>& more = {},
                                const std::vector<std::string>& hostArguments = {}) {
    std::vector<std::string> properties = {"CMM_SUBST_TAGS=" + tags, "CMM_SUBST_FILES=" + files};
    properties.insert(properties.end(), more.begin(), more.end());
    return Run(package_, "Subst", properties, hostArguments);
  }

  std::string package_;
};

TEST_F(SubstActionTest, RewritesFilesInTheirOwnEncodings) {
  const std::string text =
      "dir=@DIR@\r\nweb=@WEB@\r\nname=@NAME@ (\xC3\xA9t\xC3\xA9)\r\npass=@PASS@\r\nold=[DBPASS]\r\n";
  Write(Conf("marked.cfg"), Utf16File(text, true));
  Write(Conf("plain16.cfg"), Utf16File(text, false));
  Write(Conf("utf8.cfg"), text);
  Write(Conf("other.txt"), text);

  const action_test::HostResult run =
      Subst("@DIR@\\=[INSTALLDIR]; @WEB@/=[WEBROOT] ;@NAME@=[ProductName];@PASS@\\=[DBPASS];[DBPASS]=new",
            "[INSTALLDIR]conf\\*.cfg");
  ASSERT_EQ(0, run.exitStatus) << run.output;

  const std::string expected = "dir=" + InstallDir() + "\r\nweb=" + InstallDir() +
                               "/web\r\nname=[ProductName] (\xC3\xA9t\xC3\xA9)\r\npass=s3cr3t-value\r\nold=new\r\n";
  EXPECT_EQ(Utf16File(expected, true), Read(Conf("marked.cfg")));
  EXPECT_EQ(Utf16File(expected, false), Read(Conf("plain16.cfg")));
  EXPECT_EQ(expected, Read(Conf("utf8.cfg")));
  EXPECT_EQ(text, Read(Conf("other.txt")));

  const std::string& log = run.output;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: main(): Find files matching pattern: " + InstallDir() + "/conf/*.cfg\n")) << log;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: subst_file(): is_unicode == true\n")) << log;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: subst_file(): is_unicode == false\n")) << log;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: ENTER subst_file(filename, pairs)\nwhere filename == \"" +
                                        Conf("utf8.cfg") + "\"\n")) << log;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: EXIT main() with code 0\n")) << log;
  // The tags are logged as they stand, the values by their lengths.
  EXPECT_NE(std::string::npos, log.find("\n@NAME@=(13 characters)\n@PASS@=(12 characters)\n[DBPASS]=(3 characters)\n"))
      << log;
  // Neither the values nor the files' contents reach the log.
  EXPECT_EQ(std::string::npos, log.find("s3cr3t-value")) << log;
  EXPECT_EQ(std::string::npos, log.find("dir=")) << log;
  EXPECT_EQ(std::string::npos, log.find(kBox)) << log;
}

TEST_F(SubstActionTest, PairFormsAndTheirFailures) {
  struct Case {
    const char* what;
    std::string tags;
    std::vector<std::string> properties;
    std::string content;  // of the file afterwards ("" = unchanged)
    std::string box;      // the start of the box's text ("" = no box)
  };
  const Case cases[] = {
      {"literal values", "A=1;B=2", {}, "1 2 T", ""},
      {"path twice expanded", "T\\=[P1]", {"P1=[P2]", "P2=C:\\Dir\\"}, "A B C:\\Dir", ""},
      {"slash form", "T/=[P1]", {"P1=[P2]", "P2=C:\\Dir\\"}, "A B C:/Dir", ""},
      {"literal reference", "T=[P1]", {"P1=x"}, "A B [P1]", ""},
      {"non-ASCII path", "T\\=[P1]", {"P1=C:\\Grüße 😀\\"}, "A B C:\\Grüße 😀", ""},
      {"corrupted pair", "A=1;B", {}, "", "Internal error occured in Merge Module SUBST.\nERROR: CMM_SUBST_TAG is corrupted.\n"},
      {"empty tag", "A=1;=x", {}, "", "Internal error occured in Merge Module SUBST.\nERROR: CMM_SUBST_TAG is corrupted (empty tags).\n"},
      {"self reference", "T\\=[LOOP]", {"LOOP=a[LOOP]"}, "", "Internal error occured in Merge Module SUBST.\nERROR: CMM_SUBST_TAG is corrupted.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Conf("pairs.cfg"), "A B T");
    const action_test::HostResult run = Subst(c.tags, "[INSTALLDIR]conf/pairs.cfg", c.properties);
    EXPECT_EQ(0, run.exitStatus) << run.output;
    EXPECT_EQ(c.content.empty() ? "A B T" : c.content, Read(Conf("pairs.cfg")));
    if (c.box.empty()) {
      EXPECT_EQ(std::string::npos, run.output.find(kBox)) << run.output;
    } else {
      EXPECT_EQ(0u, run.output.find(kBox + c.box)) << run.output;
      EXPECT_NE(std::string::npos, run.output.find("following files will not be configured appropriately:\n\n"
                                                   "[INSTALLDIR]conf/pairs.cfg\n\nPlease capture LOG file")) << run.output;
      EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: main(): EXCEPTION - ")) << run.output;
    }
  }
}

// A tag list that cannot be used is reported by its tags and the lengths of
// its values: a value (a secret, as typed or as expanded) reaches neither the
// log nor the box.
TEST_F(SubstActionTest, ACorruptedTagListIsReportedWithoutItsValues) {
  struct Case {
    const char* what;
    std::string tags;
    std::string line;  // the failure's log line
  };
  const Case cases[] = {
      {"value with a second separator", "A=1;PASS=s3cr3t-value=x",
       "CMM_SUBST: main(): EXCEPTION - The pair \"PASS=(14 characters)\" is corrupted\n"},
      {"value after two separators", "PASS==s3cr3t-value",
       "CMM_SUBST: main(): EXCEPTION - The pair \"PASS=(13 characters)\" is corrupted\n"},
      {"no separator", "A=1;B",
       "CMM_SUBST: main(): EXCEPTION - The pair \"B\" is corrupted\n"},
      {"tag that looks like a reference", "[DBPASS]=a=b",
       "CMM_SUBST: main(): EXCEPTION - The pair \"[DBPASS]=(3 characters)\" is corrupted\n"},
      {"empty tag with an expanded value", "A=1;\\=[DBPASS]",
       "CMM_SUBST: main(): EXCEPTION - No tag found in pair: { = (12 characters)}\n"},
      {"empty tag with a literal value", "=s3cr3t-value",
       "CMM_SUBST: main(): EXCEPTION - No tag found in pair: { = (12 characters)}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Conf("pairs.cfg"), "A B T");
    const action_test::HostResult run = Subst(c.tags, "[INSTALLDIR]conf/pairs.cfg");
    EXPECT_EQ(0, run.exitStatus) << run.output;
    EXPECT_EQ("A B T", Read(Conf("pairs.cfg")));
    EXPECT_EQ(0u, run.output.find(kBox)) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(c.line)) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("s3cr3t")) << run.output;
  }
}

TEST_F(SubstActionTest, RollbackAndRemovalTouchNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> properties;
    std::vector<std::string> hostArguments;
    std::string lines;
  };
  const Case cases[] = {
      {"rollback", {}, {"--mode", "17"},
       "CMM_SUBST: main(): Check if the mode is MSIRUNMODE_ROLLBACKENABLED\n"
       "CMM_SUBST: main(): MSIRUNMODE_ROLLBACKENABLED == TRUE\n"
       "CMM_SUBST: main(): No action need to be taken in Rollback mode. Exiting\n"
       "CMM_SUBST: EXIT main() with code 0\n"},
      {"removal", {"REMOVE=ALL"}, {},
       "CMM_SUBST: main(): Check if the mode is MSIRUNMODE_ROLLBACKENABLED\n"
       "CMM_SUBST: main(): REMOVE == ALL\n"
       "CMM_SUBST: main(): No action need to be taken in Removal mode. Exiting\n"
       "CMM_SUBST: EXIT main() with code 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Conf("a.cfg"), "@T@");
    const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]conf/a.cfg", c.properties, c.hostArguments);
    EXPECT_EQ(0, run.exitStatus);
    EXPECT_EQ("@T@", Read(Conf("a.cfg")));
    // The whole log: the entry line, the module's banner, the mode checks, the exit.
    const std::string banner = ".\n\n\n" + std::string(57, '=') + "\n"
                               "Merge module: CMM_SUBST\n"
                               "Version     : 1.0.004\n"
                               "Date        : 11/30/2007\n\n"
                               "Compile options : RELEASE; UNICODE;\n\n" +
                               std::string(57, '-') + "\n"
                               "Action: Subst\n" +
                               std::string(57, '=') + "\n\n\n";
    EXPECT_EQ("Result: 0\nInstall log:\nAction start: Subst.\nCMM_SUBST: ENTER main()\nCMM_SUBST: " + banner + "\n" +
                  c.lines + "Action ended: Subst. Return value 0.\n",
              run.output);
  }
  // Only "ALL" exactly means removal.
  const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]conf/a.cfg", {"REMOVE=all"});
  EXPECT_EQ("x", Read(Conf("a.cfg"))) << run.output;
}

TEST_F(SubstActionTest, EmptyListsEndTheActionEarly) {
  Write(Conf("a.cfg"), "@T@");
  action_test::HostResult run = Subst("@T@=x", " ; ;");
  EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: No files to proceed. Exiting action.\n")) << run.output;
  run = Subst(" ; ", "[INSTALLDIR]conf/a.cfg");
  EXPECT_NE(std::string::npos,
            run.output.find("CMM_SUBST: No TAGS to substitute. Leaving files as they are. Exiting action.\n"))
      << run.output;
  EXPECT_EQ("@T@", Read(Conf("a.cfg")));
  EXPECT_EQ(std::string::npos, run.output.find(kBox));
}

// A file pattern that names no folder from a root after its references are
// expanded (a folder property that is empty, or none written) is skipped, as
// one that matches nothing: no file of the installer's current folder is
// rewritten, and the other patterns are processed as before.
TEST_F(SubstActionTest, APatternThatIsNotAFullPathIsSkipped) {
  struct Case {
    const char* what;
    std::string files;
    std::string pattern;     // as the log line names it
    bool installDirRewritten;  // the full pattern beside it
  };
  const Case cases[] = {
      {"empty folder property", "[NOFOLDER]a.cfg", "a.cfg", false},
      {"empty folder property, wildcard", "[NOFOLDER]*.cfg", "*.cfg", false},
      {"relative folder", "[NOFOLDER]conf\\*.cfg", "conf\\*.cfg", false},
      {"written relative", "conf/a.cfg", "conf/a.cfg", false},
      {"after a full pattern", "[INSTALLDIR]conf/a.cfg;[NOFOLDER]a.cfg", "a.cfg", true},
      {"before a full pattern", "[NOFOLDER]conf/a.cfg;[INSTALLDIR]conf/a.cfg", "conf/a.cfg", true},
  };
  const std::string current = Folder() + "/current";
  std::filesystem::create_directories(current + "/conf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : {current + "/a.cfg", current + "/conf/a.cfg", Conf("a.cfg")}) Write(file, "@T@");
    const action_test::HostResult run =
        Run(package_, "Subst", {"CMM_SUBST_TAGS=@T@=x", "CMM_SUBST_FILES=" + c.files}, {}, {}, current);
    EXPECT_EQ(0, run.exitStatus) << run.output;
    EXPECT_EQ("@T@", Read(current + "/a.cfg"));
    EXPECT_EQ("@T@", Read(current + "/conf/a.cfg"));
    EXPECT_EQ(c.installDirRewritten ? "x" : "@T@", Read(Conf("a.cfg")));
    EXPECT_NE(std::string::npos,
              run.output.find("CMM_SUBST: main(): The file pattern \"" + c.pattern +
                              "\" is not a full path: no file is looked for in the current folder, continue.\n"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(kBox)) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: EXIT main() with code 0\n")) << run.output;
  }
}

// A file that several patterns match is substituted once, as one pass does:
// a value that holds a tag keeps it.
TEST_F(SubstActionTest, AFileMatchedByTwoPatternsIsRewrittenOnce) {
  const std::pair<const char*, std::string> cases[] = {
      {"the same pattern twice", "[INSTALLDIR]conf/a.cfg;[INSTALLDIR]conf/a.cfg"},
      {"two wildcards", "[INSTALLDIR]conf/*.cfg;[INSTALLDIR]conf/a.*"},
      {"through another folder", "[INSTALLDIR]conf/sub/../a.cfg;[INSTALLDIR]conf\\A.CFG"},
      // A second name of its folder is another text for the same file, as a
      // folder named in other letter case is where names ignore case.
      {"through a linked folder", "[INSTALLDIR]conf/a.cfg;[INSTALLDIR]linked/a.cfg"},
      {"through a linked folder first", "[INSTALLDIR]linked/*.cfg;[INSTALLDIR]conf/a.cfg"},
  };
  std::filesystem::create_directories(InstallDir() + "/conf/sub");
  std::filesystem::create_directory_symlink(InstallDir() + "/conf", InstallDir() + "/linked");
  for (const auto& [what, files] : cases) {
    SCOPED_TRACE(what);
    Write(Conf("a.cfg"), "@A@ @B@");
    Write(Conf("b.cfg"), "@A@ @B@");
    const action_test::HostResult run = Subst("@A@=@B@;@B@=b", files);
    EXPECT_EQ(0, run.exitStatus) << run.output;
    EXPECT_EQ("@B@ b", Read(Conf("a.cfg")));
    EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: main(): file a.cfg\n"
                                                 "CMM_SUBST: main(): file already processed by an earlier pattern, "
                                                 "skipped\n"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(kBox)) << run.output;
  }
}

// Files that only share a name (in two folders, or in letter case beside each
// other) are different files: each is rewritten once, none is skipped.
TEST_F(SubstActionTest, FilesThatOnlyShareANameAreEachRewrittenOnce) {
  std::filesystem::create_directories(InstallDir() + "/conf/sub");
  const std::string files[] = {Conf("a.cfg"), Conf("A.CFG"), Conf("sub/a.cfg")};
  for (const std::string& file : files) Write(file, "@A@ @B@");
  const action_test::HostResult run =
      Subst("@A@=@B@;@B@=b", "[INSTALLDIR]conf/a.cfg;[INSTALLDIR]conf/sub/a.cfg;[INSTALLDIR]conf\\A.CFG");
  EXPECT_EQ(0, run.exitStatus) << run.output;
  for (const std::string& file : files) EXPECT_EQ("@B@ b", Read(file)) << file;
  EXPECT_EQ(std::string::npos, run.output.find(kBox)) << run.output;
}

// Two names of one file (hard links) become two files once the first is
// rewritten, as its new content goes to a new file under that name: the other
// name keeps the old content and is rewritten in its turn.
TEST_F(SubstActionTest, HardLinkedNamesAreEachRewrittenOnce) {
  Write(Conf("a.cfg"), "@A@ @B@");
  std::filesystem::create_hard_link(Conf("a.cfg"), Conf("b.cfg"));
  const action_test::HostResult run = Subst("@A@=@B@;@B@=b", "[INSTALLDIR]conf/a.cfg;[INSTALLDIR]conf/b.cfg");
  EXPECT_EQ(0, run.exitStatus) << run.output;
  EXPECT_EQ("@B@ b", Read(Conf("a.cfg")));
  EXPECT_EQ("@B@ b", Read(Conf("b.cfg")));
  EXPECT_EQ(std::string::npos, run.output.find("file already processed by an earlier pattern")) << run.output;
}

// Blanks around a pattern are trimmed before its references are expanded and
// its path is checked, and empty items between ";" are dropped: such a list
// still names full paths.
TEST_F(SubstActionTest, BlanksAroundPatternsAndEmptyItemsKeepThemFull) {
  Write(Conf("a.cfg"), "@T@");
  Write(Conf("b.cfg"), "@T@");
  const action_test::HostResult run = Subst("@T@=x", " [INSTALLDIR]conf/a.cfg ;; ; \t[INSTALLDIR]conf\\b.cfg\t;");
  EXPECT_EQ(0, run.exitStatus) << run.output;
  EXPECT_EQ("x", Read(Conf("a.cfg")));
  EXPECT_EQ("x", Read(Conf("b.cfg")));
  EXPECT_EQ(std::string::npos, run.output.find(kBox)) << run.output;
}

TEST_F(SubstActionTest, PatternsWithoutMatchesAreSkipped) {
  Write(Conf("a.cfg"), "@T@");
  const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]missing\\*.cfg;[INSTALLDIR]conf\\*.xml;[INSTALLDIR]conf\\A.CFG");
  EXPECT_EQ(0, run.exitStatus);
  const std::string skipped = "CMM_SUBST: main(): No files found, continue.\n";
  const std::size_t first = run.output.find(skipped);
  ASSERT_NE(std::string::npos, first) << run.output;
  EXPECT_NE(std::string::npos, run.output.find(skipped, first + 1)) << run.output;
  EXPECT_EQ("x", Read(Conf("a.cfg")));
}

// A file found in a folder whose name ends with a blank is rewritten there, and
// the folder of the same name without the blank is left alone.
TEST_F(SubstActionTest, FilesAreRewrittenInTheFolderTheyWereFoundIn) {
  std::filesystem::create_directories(InstallDir() + "/conf /");
  Write(InstallDir() + "/conf /a.cfg", "@T@");
  Write(Conf("a.cfg"), "@T@");
  const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]conf /*.cfg");
  EXPECT_EQ(0, run.exitStatus) << run.output;
  EXPECT_EQ("x", Read(InstallDir() + "/conf /a.cfg")) << run.output;
  EXPECT_EQ("@T@", Read(Conf("a.cfg")));
  EXPECT_EQ(std::string::npos, run.output.find(kBox)) << run.output;
}

TEST_F(SubstActionTest, AFileThatCannotBeWrittenStaysWholeAndTheUserIsTold) {
  Write(Conf("a-locked.cfg"), "locked @T@");
  ASSERT_EQ(0, ::chmod(Conf("a-locked.cfg").c_str(), 0444));
  Write(Conf("b-open.cfg"), "open @T@");
  // One pattern per file, so that the locked file comes first.
  const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]conf/a-*.cfg;[INSTALLDIR]conf/b-*.cfg");
  EXPECT_EQ(0, run.exitStatus) << run.output;
  EXPECT_EQ("locked @T@", Read(Conf("a-locked.cfg")));
  EXPECT_EQ("open @T@", Read(Conf("b-open.cfg")));
  EXPECT_EQ(0u, run.output.find(std::string(kBox) +
                                "An error occured in Merge Module SUBST.\n\n"
                                "Installation will be continued but NOT all of the following files will be configured "
                                "appropriately:\n\n" + InstallDir() + "/conf/a-*.cfg\n" + InstallDir() +
                                "/conf/b-*.cfg\n\nPlease capture LOG file and provide it to support engineer.\n"))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: subst_file(): EXCEPTION - Can not create file: " +
                                               Conf("a-locked.cfg") + "\n"
                                               "CMM_SUBST: subst_file(): EXITING action; reTHROWing the exception\n"
                                               "CMM_SUBST: main(): EXCEPTION - Can not create file: " +
                                               Conf("a-locked.cfg") + "\n"))
      << run.output;
  EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: EXIT main() with code 0\n"));
  // Only the file itself is left in the folder: no temporary copy.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(InstallDir() + "/conf")) entries += entry.path().empty() ? 0 : 1;
  EXPECT_EQ(2u, entries);
}

// Found files whose names look like property references are logged by those
// names, also in a failure: never with the property's value in their place.
TEST_F(SubstActionTest, FileNamesThatLookLikePropertyReferencesAreLoggedAsTheyStand) {
  Write(Conf("[DBPASS].cfg"), "@T@");
  Write(Conf("[DBPASS].lck"), "@T@");
  ASSERT_EQ(0, ::chmod(Conf("[DBPASS].lck").c_str(), 0444));
  const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]conf/*.cfg;[INSTALLDIR]conf/*.lck");
  EXPECT_EQ(0, run.exitStatus) << run.output;
  EXPECT_EQ("x", Read(Conf("[DBPASS].cfg")));
  EXPECT_EQ("@T@", Read(Conf("[DBPASS].lck")));
  const std::string& log = run.output;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: main(): file [DBPASS].cfg\n")) << log;
  EXPECT_NE(std::string::npos, log.find("where filename == \"" + Conf("[DBPASS].cfg") + "\"\n")) << log;
  EXPECT_NE(std::string::npos, log.find("CMM_SUBST: subst_file(): reading file \"" + Conf("[DBPASS].cfg") + "\"\n"))
      << log;
  EXPECT_NE(std::string::npos,
            log.find("CMM_SUBST: subst_file(): EXCEPTION - Can not create file: " + Conf("[DBPASS].lck") + "\n"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("s3cr3t-value")) << log;
}

TEST_F(SubstActionTest, AFolderThatMatchesAPatternEndsTheAction) {
  std::filesystem::create_directories(InstallDir() + "/conf/sub");
  Write(Conf("a.cfg"), "@T@");
  const action_test::HostResult run = Subst("@T@=x", "[INSTALLDIR]conf/*");
  EXPECT_EQ(0, run.exitStatus);
  EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: main(): EXCEPTION - Can not open file: " + Conf("sub") + "\n"))
      << run.output;
  EXPECT_EQ(0u, run.output.find(std::string(kBox) + "An error occured in Merge Module SUBST.")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("CMM_SUBST: EXIT main() with code 0\n")) << run.output;
}

}  // namespace
