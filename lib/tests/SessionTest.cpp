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
  EXPECT_EQ(U(session.SetLogPrefix(T("CMM_SUBST"))), "(A) ");
  session.Log(T(": second"));
  EXPECT_EQ(InstallLogText(), "(A) x\n(A) copied World to [NAME]\n" "CMM_SUBST: second\n");
  EXPECT_EQ(DebugText(), "(A) x\n(A) copied World to [NAME]\n" "CMM_SUBST: second\n");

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
  installer_test::PackageBuilder builder(Folder());
  builder.AddProperties({{"ProductCode", "{3C1D2E4F-0009-4A5B-8C9D-0E1F2A3B4C5D}"}});
  builder.AddBinary("First", "1");
  builder.AddBinary("Second", "22");
  const std::string package = builder.Build("binary.msi");
  ASSERT_EQ(MsiOpenPackageA(package.c_str(), &session_), ERROR_SUCCESS);

  msistd::CSession session(session_);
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

}  // namespace
}  // namespace msistd_test
