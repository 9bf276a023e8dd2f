// Sessions, properties, formatting, the two logging paths and the debugger
// pieces, in the width of the build.
#include "MsistdTestSupport.h"

namespace msistd_test {
namespace {

class SessionTest : public MsistdTest {};

TEST_F(SessionTest, PropertiesRoundTripAndAnUnsetPropertyIsEmptyWithoutReport) {
  msistd::CSession session(OpenSession({{"GIVEN", "from the table"}}));
  EXPECT_EQ(U(session.Property(T("GIVEN")).Value()), "from the table");
  EXPECT_TRUE(session.Property(T("GIVEN")).IsDefined());

  msistd::CProperty made = session.Property(T("MADE"));
  EXPECT_TRUE(made.IsEmpty());
  EXPECT_EQ(U(made.Value()), "");
  EXPECT_EQ(made.Value(T("Grüße [x]")), ERROR_SUCCESS);
  EXPECT_EQ(U(msistd::string(made)), "Grüße [x]");
  EXPECT_EQ(session.Property(T("NUMBER")).Value(-1234), ERROR_SUCCESS);
  EXPECT_EQ(U(session.Property(T("NUMBER")).Value()), "-1234");
  EXPECT_EQ(made.Value(T("")), ERROR_SUCCESS);  // the empty text removes it
  EXPECT_FALSE(made.IsDefined());
  EXPECT_TRUE(DebugPieces().empty()) << DebugText();
}

// The getter asks for the length first and then reads the whole value, however
// long, in characters of the build's width.
TEST_F(SessionTest, LongValuesComeBackWhole) {
  msistd::CSession session(OpenSession());
  std::string longValue;
  for (int i = 0; i < 3000; ++i) longValue += (i % 3 == 0) ? "ä" : (i % 3 == 1 ? "€" : "x");
  longValue += "😀";
  ASSERT_EQ(session.Property(T("LONG")).Value(T(longValue)), ERROR_SUCCESS);
  EXPECT_EQ(U(session.Property(T("LONG")).Value()), longValue);
  EXPECT_EQ(U(session.Format(T("<[LONG]>"))), "<" + longValue + ">");

  // The shortest values: one unit, and one character of two or four units.
  for (const std::string value : {"x", "\xC3\xA9", "\xF0\x9F\x98\x80"}) {
    ASSERT_EQ(session.Property(T("SHORT")).Value(T(value)), ERROR_SUCCESS);
    EXPECT_EQ(U(session.Property(T("SHORT")).Value()), value);
    EXPECT_EQ(U(session.Format(T("[SHORT]"))), value);
  }
}

TEST_F(SessionTest, FormatExpandsPropertiesAndTokens) {
  msistd::CSession session(OpenSession({{"NAME", "World"}}));
  EXPECT_EQ(U(session.Format(T("Hello [NAME]![\\[]x[\\]]{ gone [UNSET]}"))), "Hello World![x]");
  EXPECT_EQ(U(session.Format(T(""))), "");

  msistd::CRecord record = session.GetInstaller().CreateRecord(2);
  record[0].Value(T("[1] and [2] for [NAME]"));
  record[1].Value(T("one"));
  record[2].Value(7);
  EXPECT_EQ(U(session.Format(record)), "one and 7 for World");
  EXPECT_EQ(U(record.FormatText()), "one and 7 for World");  // formats against its session

  msistd::CRecord alone(1);
  alone[0].Value(T("[1] [NAME]"));
  alone[1].Value(T("x"));
  EXPECT_EQ(U(alone.FormatText()), "x [NAME]");  // no session: property references stay
}

// The prefix and text are the record's template: the installer formats them,
// so property references reach the log and the debugger expanded.
TEST_F(SessionTest, LogLinesCarryThePrefixAndAreFormattedByTheInstaller) {
  msistd::CSession session(OpenSession({{"NAME", "World"}}));
  EXPECT_EQ(U(session.SetLogPrefix(T("(A) "))), "");
  EXPECT_EQ(session.Log(T("x")), 0);
  EXPECT_EQ(session.Log(T("copied [NAME] to [\\[]NAME[\\]]")), 0);
  // A text escaped with AsItStands comes out as it was.
  EXPECT_EQ(session.Log(msistd::AsItStands(T("[NAME] {[1]} [\\[] }{"))), 0);
  EXPECT_EQ(U(session.SetLogPrefix(T("CMM_SUBST"))), "(A) ");
  session.Log(T(": second"));
  const std::string lines = "(A) x\n(A) copied World to [NAME]\n(A) [NAME] {[1]} [\\[] }{\nCMM_SUBST: second\n";
  EXPECT_EQ(InstallLogText(), lines);
  EXPECT_EQ(DebugText(), lines);

  msistd::CSession copy(session);
  EXPECT_EQ(U(copy.LogPrefix()), "CMM_SUBST");
}

TEST_F(SessionTest, TheFreeLogWritesTheDebuggerTwiceAndTheInstallLogOfTheRunningAction) {
  const MSIHANDLE install = OpenSession({{"LINE", "one"}});
  {
    msistd::CInstallHandleScope scope(install);
    EXPECT_EQ(msistd::InstallHandle(), install);
    EXPECT_EQ(msistd::Log(T("free [LINE]")), 0);
  }
  EXPECT_EQ(msistd::InstallHandle(), 0u);  // cleared when the action ends
  EXPECT_EQ(InstallLogText(), "free one\n");
  ASSERT_EQ(DebugPieces().size(), 4u);
  EXPECT_EQ(DebugPieces()[0], "free [LINE]");  // the free Log's own copy, as written
  EXPECT_EQ(DebugPieces()[1], "\n");
  EXPECT_EQ(DebugPieces()[2], "free one");  // the information message, formatted
  EXPECT_EQ(DebugPieces()[3], "\n");

  ClearDebug();
  EXPECT_EQ(msistd::Log(T("no action")), -1);  // no install handle: the installer refuses the message
  EXPECT_EQ(DebugText(), "no action\nno action\n");
}

// The debugger gets a line as the install log takes it: the values of the
// properties that "MsiHiddenProperties" names are hidden in both, whether
// they came through a reference, a field or the text itself, while formatting
// still gives the action the value.
TEST_F(SessionTest, HiddenPropertiesStayOutOfTheDebuggerAndTheInstallLog) {
  const MSIHANDLE install = OpenSession({{"DBPASS", "s3cr3t-pw"}, {"TOKEN", "tk-77"}, {"SHOWN", "plain"},
                                         {"MsiHiddenProperties", "DBPASS; TOKEN"}});
  msistd::CSession session(install);
  EXPECT_EQ(U(session.Format(T("[DBPASS]"))), "s3cr3t-pw");
  session.Log(T("pass [DBPASS], token [TOKEN], shown [SHOWN]"));
  msistd::CRecord record = session.GetInstaller().CreateRecord(1);
  record[0].Value(T("field {[1]}"));
  record[1].Value(T("s3cr3t-pw"));
  session.Message(record);
  {
    msistd::CInstallHandleScope scope(install);
    msistd::Log(T("free s3cr3t-pw [TOKEN]"));
  }
  const std::string lines =
      "pass **********, token **********, shown plain\nfield **********\nfree ********** **********\n";
  EXPECT_EQ(InstallLogText(), lines);
  EXPECT_EQ(DebugText(), lines.substr(0, lines.rfind("free")) + "free ********** [TOKEN]\n" +
                             "free ********** **********\n");
}

TEST_F(SessionTest, InformationReachesTheDebuggerInPiecesOfAHundred) {
  msistd::CSession session(OpenSession());
  msistd::CRecord record = session.GetInstaller().CreateRecord(1);
  record[0].Value(T(std::string(250, 'p')));
  EXPECT_EQ(session.Message(record), 0);
  ASSERT_EQ(DebugPieces().size(), 4u);
  EXPECT_EQ(DebugPieces()[0], std::string(100, 'p'));
  EXPECT_EQ(DebugPieces()[1], std::string(100, 'p'));
  EXPECT_EQ(DebugPieces()[2], std::string(50, 'p'));
  EXPECT_EQ(DebugPieces()[3], "\n");

  // At the piece length and one past it: nothing cut, nothing doubled.
  const std::pair<std::size_t, std::vector<std::string>> bounds[] = {
      {1, {"p", "\n"}},
      {100, {std::string(100, 'p'), "\n"}},
      {101, {std::string(100, 'p'), "p", "\n"}},
      {200, {std::string(100, 'p'), std::string(100, 'p'), "\n"}},
  };
  for (const auto& [length, pieces] : bounds) {
    ClearDebug();
    record[0].Value(T(std::string(length, 'p')));
    session.Message(record);
    EXPECT_EQ(DebugPieces(), pieces) << length;
  }

  ClearDebug();
  msistd::CRecord empty = session.GetInstaller().CreateRecord(1);
  empty[0].Value(T(""));
  session.Message(INSTALLMESSAGE_INFO, empty.MsiHandle());
  EXPECT_EQ(DebugPieces(), std::vector<std::string>{"\n"});

  ClearDebug();
  session.Message(INSTALLMESSAGE_WARNING, record.MsiHandle());
  EXPECT_TRUE(DebugPieces().empty());
}

// A piece never ends inside a character, so every piece is valid text.
TEST_F(SessionTest, DebuggerPiecesNeverSplitACharacter) {
  msistd::CSession session(OpenSession());
  session.Log(T(std::string(99, 'a') + "😀" + std::string(50, 'b')));
  ASSERT_EQ(DebugPieces().size(), 3u);
  EXPECT_EQ(DebugPieces()[0], std::string(99, 'a'));
  EXPECT_EQ(DebugPieces()[1], "😀" + std::string(50, 'b'));
}

TEST_F(SessionTest, SplitDropsEmptyPieces) {
  const struct {
    const char* text;
    const char* delimiters;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a;;b;", ";", {"a", "b"}},
      {"", ";", {}},
      {";;;", ";", {}},
      {"one two,three", " ,", {"one", "two", "three"}},
      {"no delimiter", "", {"no delimiter"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> pieces;
    for (const msistd::string& piece : msistd::Split(T(c.text), T(c.delimiters))) pieces.push_back(U(piece));
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST_F(SessionTest, DoActionRunsAnActionAndTheActiveDatabaseReadsTheBinaryTable) {
  msistd::CSession session(OpenSession({}, {{"First", "1"}, {"Second", "22"}}));
  msistd::CView view = session.GetActiveDatabase().OpenView(T("SELECT `Name` FROM `Binary` ORDER BY `Name`"));
  ASSERT_EQ(view.Execute(), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (msistd::CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch()) {
    row[0].Value(T("[1]"));
    names.push_back(U(row.FormatText()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(session.DoAction(T("NoSuchAction")), ERROR_FUNCTION_NOT_CALLED);
}

TEST_F(SessionTest, PropertyValuesCompareAsTextAndAsNumbers) {
  msistd::CSession session(OpenSession({{"NAME", "Quenmark"}}));
  msistd::CProperty name = session.Property(T("NAME"));
  EXPECT_TRUE(name == T("Quenmark"));
  EXPECT_FALSE(name == T("quenmark"));  // case matters
  EXPECT_FALSE(name == T("Quenmark "));
  EXPECT_TRUE(name != T("Quen"));
  EXPECT_TRUE(session.Property(T("UNSET")) == T(""));  // an unset property is the empty text

  struct NumberCase {
    const char* value;  // "" leaves the property unset
    bool belowFour;
  };
  const NumberCase cases[] = {{"0", true},   {"3", true},  {"", true},     {"4", false},  {"5", false},
                              {" 3", true},  {"-7", true}, {"+5", false},  {"3x9", true}, {"x9", true},
                              {"99999999999999999999", false}};
  for (const NumberCase& c : cases) {
    msistd::CProperty level = session.Property(T("LEVEL"));
    ASSERT_EQ(level.Value(T(c.value)), ERROR_SUCCESS);
    EXPECT_EQ(level < 4, c.belowFour) << "'" << c.value << "'";
  }
  EXPECT_EQ(InstallLogText(), "");
}

TEST_F(SessionTest, CStrKeepsTheValueInThePropertyAndValueCopiesAnotherProperty) {
  msistd::CSession session(OpenSession({{"SOURCE", "from source"}}));
  msistd::CProperty target = session.Property(T("TARGET"));
  EXPECT_EQ(target.Value(session.Property(T("SOURCE"))), ERROR_SUCCESS);
  const msistd::char_type* text = target.c_str();
  EXPECT_EQ(U(text), "from source");
  session.Property(T("TARGET")).Value(T("changed"));
  EXPECT_EQ(U(text), "from source");  // the kept copy stays until the next c_str
  EXPECT_EQ(U(target.c_str()), "changed");

  // A failed copy is reported with its own call text.
  msistd::SetInstallHandle(session_);
  msistd::CProperty nowhere(T("X"), msistd::CMSIHANDLE());
  EXPECT_EQ(nowhere.Value(session.Property(T("SOURCE"))), ERROR_INVALID_HANDLE);
  EXPECT_EQ(InstallLogText(),
            "Internal call: error code: 6 (The handle is invalid.\r\n), call: MsiSetProperty( session.MsiHandle(), "
            "name.c_str(), value.Value().c_str() ), function:msistd::CProperty::Value, "
            "file:.\\sources\\stdInstallLib.cpp, line:268\n\n");
}

TEST_F(SessionTest, MessageFromATextIsFormattedAndAnsweredByTheInstaller) {
  msistd::CSession session(OpenSession({{"ProductName", "Quenmark"}}));
  // No UI: the installer answers 0 and logs the box's text, expanded.
  const auto question = static_cast<INSTALLMESSAGE>(0x02000034);
  EXPECT_EQ(session.Message(question, T("Remove [ProductName]?")), 0);
  EXPECT_NE(InstallLogText().find("Remove Quenmark?"), std::string::npos) << InstallLogText();
  EXPECT_TRUE(DebugPieces().empty());  // only information reaches the debugger

  // With UI: the scripted answer, then the default button.
  EXPECT_EQ(MsiCloseHandle(session_), ERROR_SUCCESS);
  session_ = 0;
  const INSTALLUILEVEL previous = MsiSetInternalUI(INSTALLUILEVEL_FULL, nullptr);
  msistd::CSession shown(OpenSession({{"ProductName", "Quenmark"}}));
  QmMsiQueueAnswer(IDNO);
  EXPECT_EQ(shown.Message(question, T("Remove [ProductName]?")), IDNO);
  EXPECT_EQ(shown.Message(question, T("Remove [ProductName]?")), IDYES);
  EXPECT_EQ(shown.Message(static_cast<INSTALLMESSAGE>(0x01000010), T("Stop")), IDOK);
  MsiSetInternalUI(previous, nullptr);

  EXPECT_EQ(shown.Message(INSTALLMESSAGE_INFO, T("info [ProductName]")), 0);
  EXPECT_EQ(DebugText(), "info Quenmark\n");
}

TEST_F(SessionTest, TargetPathPointsADirectoryElsewhereAndReportsAnUnknownOne) {
  const std::string package = BuildSamplePackage("target.msi", "{3C1D2E4F-0015-4A5B-8C9D-0E1F2A3B4C5D}", "T", "1");
  ASSERT_EQ(MsiOpenPackageA(package.c_str(), &session_), ERROR_SUCCESS);
  msistd::SetInstallHandle(session_);
  msistd::CSession session(session_);
  EXPECT_EQ(session.TargetPath(T("INSTALLDIR")).Value(T("/opt/quenmark")), ERROR_SUCCESS);
  EXPECT_EQ(U(session.Property(T("INSTALLDIR"))), "/opt/quenmark/");
  EXPECT_EQ(session.TargetPath(T("NOTADIR")).Value(T("/tmp/x")), ERROR_DIRECTORY);
  EXPECT_EQ(U(session.Property(T("INSTALLDIR"))), "/opt/quenmark/");
  EXPECT_EQ(InstallLogText(),
            "Internal call: error code: 267 (The directory name is invalid.\r\n), call: MsiSetTargetPath( "
            "session.MsiHandle(), name.c_str(), value.c_str() ), function:msistd::CTargetPath::Value, "
            "file:.\\sources\\stdInstallLib.cpp, line:430\n\n");
}

TEST_F(SessionTest, ViewsExecuteWithParametersInPlaceOfTheirMarkers) {
  msistd::CSession session(OpenSession({}, {{"it's", "1"}, {"plain", "22"}}));
  msistd::CDatabase database = session.GetActiveDatabase();

  struct Case {
    const char* name;
    std::vector<std::string> rows;
  };
  const Case cases[] = {{"it's", {"it's"}}, {"plain", {"plain"}}, {"x' OR `Name`<>'x", {}}, {"", {}}};
  for (const Case& c : cases) {
    msistd::CView view = database.OpenView(T("SELECT `Name` FROM `Binary` WHERE `Name` = ?"));
    msistd::CRecord parameters(1);
    parameters[1].Value(T(c.name));
    ASSERT_EQ(view.Execute(parameters), ERROR_SUCCESS) << c.name;
    std::vector<std::string> rows;
    for (msistd::CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch()) rows.push_back(U(row[1]));
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

}  // namespace
}  // namespace msistd_test
