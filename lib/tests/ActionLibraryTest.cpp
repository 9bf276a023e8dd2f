// The test custom-action library of this width, stored in a package built with
// msibuild and run through the action host like an installer runs it.
#include "MsistdTestSupport.h"

namespace msistd_test {
namespace {

// Builds a fresh package for every test and runs its custom actions through the action host. Each
// of the seven actions is a CustomAction row whose Target is the entry of the same name in the
// MsistdActions library, so Run only needs the action's name.
class ActionLibraryTest : public MsistdTest {
 protected:
  // The base SetUp runs first because the builder writes into the test's Folder(). The ASSERT
  // stops the test when Build gives an empty path, so Run never starts the host without a package.
  void SetUp() override {
    MsistdTest::SetUp();
    installer_test::PackageBuilder builder(Folder());
    builder.AddProperties({{"ProductCode", "{3C1D2E4F-0010-4A5B-8C9D-0E1F2A3B4C5D}"},
                           {"GREETING", "Hello"},
                           {"NAME", "Quenmark"},
                           {"SECRET", "hidden value"}});
    std::vector<std::vector<std::string>> actions;
    for (const char* entry :
         {"PropertyRoundTrip", "LongValue", "FormatText", "LogLines", "DebugPieces", "BinaryRows", "ReportFailure"}) {
      // The row is Action, Type, Source, Target. Type 1 makes the installer call the Target entry
      // of a library stored in the Binary table under the Source name.
      actions.push_back({entry, "1", "MsistdActions", entry});
    }
    // The column types are s72 for a required string, i2 for a short integer and S72/S255 for
    // nullable strings; Action is the primary key.
    builder.AddTable({"CustomAction", {"Action", "Type", "Source", "Target"}, {"s72", "i2", "S72", "S255"}, {"Action"},
                      actions});
    builder.AddBinary("MsistdActions", installer_test::ReadFile(MSISTD_TEST_ACTIONS));
    // A second Binary row, so that BinaryRows fetches two rows before the view reports its end.
    builder.AddBinary("Rules.CoExistence", "<and/>");
    package_ = builder.Build("actions.msi");
    ASSERT_FALSE(package_.empty());
  }

  // Runs one action through the host; returns its output ("Result: n",
  // "Install log:" and the log's lines).
  std::string Run(const std::string& action, const std::vector<std::string>& properties = {},
                  const std::vector<std::string>& moreActions = {}, int* status = nullptr) {
    std::vector<std::string> argv = {installer_test::BinDir() + "/actionhost", package_, "--action", action};
    // Extra actions follow the first one in the given order, so the host runs them as one script.
    for (const std::string& more : moreActions) {
      argv.push_back("--action");
      argv.push_back(more);
    }
    for (const std::string& property : properties) {
      argv.push_back("--property");
      argv.push_back(property);
    }
    std::string output;
    // The exit status goes back only when the caller asks for it. Most tests check only the output
    // text.
    const int exitStatus = installer_test::RunProgram(argv, &output);
    if (status != nullptr) *status = exitStatus;
    return output;
  }

  std::string package_;
};

TEST_F(ActionLibraryTest, PropertiesRoundTrip) {
#if defined(MSISTD_WIDE)
  // "Grüße [NAME]" has 12 characters, and each fits one UTF-16 unit.
  const std::string count = "12";  // UTF-16 units
#else
  // ü and ß take two bytes each in UTF-8: 12 + 2 = 14.
  const std::string count = "14";  // bytes of UTF-8
#endif
  // OUTPUT keeps "[NAME]" as written, so the value is set and read back without being formatted
  // against the session. UNSET reads as empty.
  EXPECT_EQ(Run("PropertyRoundTrip", {"INPUT=Grüße [NAME]"}),
            "Result: 0\n"
            "Install log:\n"
            "Action start: PropertyRoundTrip.\n"
            "(PropertyRoundTrip) OUTPUT=seen: Grüße [NAME]\n"
            "(PropertyRoundTrip) COUNT=" + count + "\n"
            "(PropertyRoundTrip) UNSET=.\n"
            "Action ended: PropertyRoundTrip. Return value 0.\n");
}

TEST_F(ActionLibraryTest, LongValuesPassTheLengthProtocolWhole) {
  std::string value;
  // Even i add "y😀" and odd i add "x€": 1000 of each, much longer than a short first read buffer.
  for (int i = 0; i < 2000; ++i) value += (i % 2) ? "x€" : "y😀";
#if defined(MSISTD_WIDE)
  // y is 1 unit and 😀 is 2, x and € are 1 each: 1000·3 + 1000·2 = 5000.
  const std::size_t units = 2000 * 2 + 1000;  // the emoji are two units each
#else
  // x is 1 byte and € 3; y is 1 byte and 😀 4: 4000 + 5000 = 9000.
  const std::size_t units = 1000 * (1 + 3) + 1000 * (1 + 4);
#endif
  const std::string output = Run("LongValue", {"LONGVALUE=" + value});
  EXPECT_NE(output.find("Result: 0\n"), std::string::npos) << output;
  EXPECT_NE(output.find("length in characters: " + std::to_string(units) + "\n"), std::string::npos) << output;
  EXPECT_NE(output.find("copy intact: yes\n"), std::string::npos) << output;
  EXPECT_NE(output.find("LONGCOPY=" + value + "\n"), std::string::npos);
}

TEST_F(ActionLibraryTest, TextsAreFormattedAgainstTheSession) {
  const std::string output = Run("FormatText");
  EXPECT_NE(output.find("formatted: Hello, Quenmark! [done]\n"), std::string::npos) << output;
  EXPECT_NE(output.find("record: one of 2 for Quenmark\n"), std::string::npos) << output;
}

TEST_F(ActionLibraryTest, LogLinesKeepTheirPrefixesAndAreFormattedByTheInstaller) {
  const std::string output = Run("LogLines");
  EXPECT_NE(output.find("Result: 0\n"), std::string::npos) << output;
  // The tag [GREETING] stays literal next to expanded values. This shows that literal parts of the
  // action's text reach the log escaped while the rest is formatted by the installer.
  const std::string lines =
      "(ShowReleaseNotes) opening C:\\notes\\Quenmark\\readme.txt\n"
      "CMM_SUBST: replaced tag [GREETING] with Hello\n"
      "CMM_SUBST CheckInstall: chained\n"
      "free line Quenmark\n";
  EXPECT_NE(output.find(lines), std::string::npos) << output;
}

TEST_F(ActionLibraryTest, TheDebuggerReceivesInformationInPiecesOfAHundred) {
  const std::string output = Run("DebugPieces");
  // 250 characters reach the debugger joined together, although they were sent in pieces of 100,
  // 100 and 50.
  EXPECT_NE(output.find(std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c') + "\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("debugger pieces: 100 100 50 \\n\n"), std::string::npos) << output;
}

TEST_F(ActionLibraryTest, ViewsFetchTheBinaryRowsAndReportTheEnd) {
  const std::string output = Run("BinaryRows");
  EXPECT_NE(output.find("Result: 0\n"), std::string::npos) << output;
  // Fetching past the last row reports 259 once. The second line break is the install log's own,
  // after the report's.
  const std::string rows =
      "binary row: MsistdActions\n"
      "binary row: Rules.CoExistence\n"
      "Internal call: error code: 259 (No more data is available.\r\n), call: MsiViewFetch( MsiHandle(), &record ), "
      "function:msistd::CView::Fetch, file:.\\sources\\stdInstallLib.cpp, line:474\n\n";
  EXPECT_NE(output.find(rows), std::string::npos) << output;
}

// The host loads the library once for each action of a script and unloads it
// afterwards: the wrapper leaves nothing of its own behind (a sanitizer build
// sees what is left) and the host ends normally.
TEST_F(ActionLibraryTest, ActionsOfOneScriptEachRunOnAFreshLibrary) {
  int status = -1;
  // The script is BinaryRows, FormatText and BinaryRows. The second BinaryRows must find the rows
  // again on a newly loaded library.
  const std::string output = Run("BinaryRows", {}, {"FormatText", "BinaryRows"}, &status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("record: one of 2 for Quenmark\n"), std::string::npos) << output;
  const std::string row = "binary row: MsistdActions\n";
  const std::size_t first = output.find(row);
  ASSERT_NE(first, std::string::npos) << output;
  // Searching again from just past the first hit proves the second BinaryRows produced its rows
  // too.
  EXPECT_NE(output.find(row, first + 1), std::string::npos) << output;
}

TEST_F(ActionLibraryTest, AFailedCallIsReportedOnceAndFailsTheAction) {
  const std::string output = Run("ReportFailure");
  // The failed DoAction inside the action makes the action return 1603 to the host.
  EXPECT_NE(output.find("Result: 1603\n"), std::string::npos) << output;
  const std::string report =
      "Internal call: error code: 1626 (Function could not be executed.\r\n), call: MsiDoAction( MsiHandle(), "
      "action.c_str() ), function:msistd::CSession::DoAction, file:.\\sources\\stdInstallLib.cpp, line:706\n";
  const std::size_t first = output.find(report);
  EXPECT_NE(first, std::string::npos) << output;
  // No second copy after the first one: the failure is reported once, not again by each level that
  // passes it on.
  EXPECT_EQ(output.find(report, first + 1), std::string::npos) << output;
}

}  // namespace
}  // namespace msistd_test
