// The error report: its exact line, where it goes, and that a failure while
// writing a report is not reported again without end.
#include "MsistdTestSupport.h"

namespace msistd_test {
namespace {

#if defined(MSISTD_WIDE)
// Named in SCOPED_TRACE, so a failure shows which character width the build used.
const char* const kWidth = "wide";
#else
const char* const kWidth = "8-bit";
#endif

class CheckErrorTest : public MsistdTest {};

TEST_F(CheckErrorTest, CodeZeroWritesNothing) {
  const MSIHANDLE install = OpenSession();
  msistd::SetInstallHandle(install);
  // Code 0 is returned as is, and nothing reaches either sink even with an install handle set.
  EXPECT_EQ(msistd::CheckError(0, T("F").c_str(), T("C").c_str(), T("file").c_str(), 1, T("P:").c_str()), 0u);
  EXPECT_TRUE(DebugPieces().empty());
  EXPECT_EQ(InstallLogText(), "");
}

TEST_F(CheckErrorTest, WithoutInstallHandleTheLineGoesToTheDebuggerOnly) {
  SCOPED_TRACE(kWidth);
  // No install handle is set here, so the report goes only to the debugger.
  EXPECT_EQ(msistd::CheckError(1603, T("msistd::Test::Run").c_str(), T("Run( x )").c_str(), T(".\\t.cpp").c_str(), 42,
                               T("Internal call:").c_str()),
            1603u);
  // The whole line arrives in one DebugOutput call, not in pieces.
  ASSERT_EQ(DebugPieces().size(), 1u);  // one call
  // The system text keeps its "\r\n" inside the parentheses, because FormatErrorMessage returns it
  // as it comes.
  EXPECT_EQ(DebugPieces()[0],
            "Internal call: error code: 1603 (Fatal error during installation.\r\n), call: Run( x ), "
            "function:msistd::Test::Run, file:.\\t.cpp, line:42\n");
}

TEST_F(CheckErrorTest, WithInstallHandleTheLineAlsoGoesToTheInstallLogFormatted) {
  const MSIHANDLE install = OpenSession({{"NAME", "World"}});
  msistd::SetInstallHandle(install);
  // The line is logged as a template: the install log shows property
  // references expanded, the report's own debugger copy shows them as written.
  msistd::CheckError(87, T("f").c_str(), T("Get( [NAME] )").c_str(), T("x.cpp").c_str(), 7, T("Internal call:").c_str());
  const std::string line =
      "Internal call: error code: 87 (The parameter is incorrect.\r\n), call: Get( [NAME] ), function:f, "
      "file:x.cpp, line:7\n";
  const std::string logged =
      "Internal call: error code: 87 (The parameter is incorrect.\r\n), call: Get( World ), function:f, "
      "file:x.cpp, line:7\n";
  EXPECT_EQ(InstallLogText(), logged + "\n");
  // The install-log message also reaches the debugger, and before the report's own copy. The
  // debugger text therefore holds the expanded line first and the literal one second.
  EXPECT_EQ(DebugText(), logged + "\n" + line);  // the log message's copy, then the report's own
}

TEST_F(CheckErrorTest, NullTextsAndUnknownCodes) {
  // With every text null and no install handle, only the debugger gets a line.
  msistd::CheckError(99999, nullptr, nullptr, nullptr, 3, nullptr);
  // A null prefix reads "Error: ", and its trailing space plus the report's separating space give
  // two spaces. Null texts become empty fields.
  EXPECT_EQ(DebugText(), "Error:  error code: 99999 (Unknown error), call: , function:, file:, line:3\n");
  EXPECT_EQ(U(msistd::FormatErrorMessage(99999)), "Unknown error");
  EXPECT_EQ(U(msistd::FormatErrorMessage(259)), "No more data is available.\r\n");
}

// A report that fails while it is being logged (here: the log message reaches
// the debugger, which raises another report) gives one more debugger line, not
// another install-log line and not an endless chain of reports.
TEST_F(CheckErrorTest, AReportRaisedWhileReportingIsNotLoggedAgain) {
  const MSIHANDLE install = OpenSession();
  msistd::SetInstallHandle(install);
  // seen keeps every text the sink gets. reports counts the reports the sink itself raised.
  struct Nesting {
    std::vector<std::string> seen;
    int reports = 0;
  } nesting;
  platform::SetDebugOutputSink(
      [](const std::string& text, void* context) {
        auto& n = *static_cast<Nesting*>(context);
        n.seen.push_back(text);
        // Only the first three sink calls raise a report, so the test ends even if nesting were
        // not bounded by CheckError.
        if (n.reports++ < 3) msistd::CheckError(6, nullptr, T("inner").c_str(), nullptr, 1, nullptr);
      },
      &nesting);
  msistd::CheckError(1603, nullptr, T("outer").c_str(), nullptr, 2, T("Internal call:").c_str());
  // The sink is removed before the checks, so the assertions below write nothing through it.
  platform::SetDebugOutputSink(nullptr, nullptr);

  const std::string log = InstallLogText();
  EXPECT_NE(log.find("call: outer"), std::string::npos);
  // The inner reports reach the debugger (three of them, counted below) but never the install log.
  EXPECT_EQ(log.find("call: inner"), std::string::npos);
  std::size_t inner = 0;
  for (const std::string& text : nesting.seen) inner += text.find("call: inner") != std::string::npos;
  EXPECT_EQ(inner, 3u);
}

TEST_F(CheckErrorTest, CheckedCallsOfTheWrapperNameFunctionCallFileAndLine) {
  const MSIHANDLE install = OpenSession({{"A", "1"}});
  msistd::SetInstallHandle(install);
  msistd::CSession session(install);
  msistd::CView view = session.GetActiveDatabase().OpenView(T("SELECT `Value` FROM `Property`"));
  ASSERT_EQ(view.Execute(), ERROR_SUCCESS);
  int rows = 0;
  while (view.Fetch().MsiHandle() != 0) ++rows;
  // The Property table holds A and ProductCode: 2 rows. The third Fetch returns handle 0 and ends
  // the loop.
  EXPECT_EQ(rows, 2);
  const std::string endOfRows =
      "Internal call: error code: 259 (No more data is available.\r\n), call: MsiViewFetch( MsiHandle(), &record ), "
      "function:msistd::CView::Fetch, file:.\\sources\\stdInstallLib.cpp, line:474\n";
  // Only the end of rows was reported, once, followed by the log's own line break.
  EXPECT_EQ(InstallLogText(), endOfRows + "\n");

  struct Case {
    const char* name;
    std::function<UINT()> call;
    UINT code;
    std::string tail;
  };
  // A default record holds handle 0, so setting its fields fails with code 6.
  msistd::CRecord empty;
  const std::vector<Case> cases = {
      {"record field text", [&] { return empty[1].Value(T("x")); }, 6,
       "call: MsiRecordSetString( record.MsiHandle(), field, value.c_str() ), "
       "function:msistd::CRecord::CRecordField::Value, file:.\\sources\\stdInstallLib.cpp, line:301\n"},
      {"record field number", [&] { return empty[1].Value(5); }, 6,
       "call: MsiRecordSetInteger( record.MsiHandle(), field, value ), "
       "function:msistd::CRecord::CRecordField::Value, file:.\\sources\\stdInstallLib.cpp, line:306\n"},
      {"view execute", [&] { return msistd::CView().Execute(); }, 6,
       "call: MsiViewExecute( MsiHandle(), 0 ), function:msistd::CView::Execute, "
       "file:.\\sources\\stdInstallLib.cpp, line:468\n"},
      {"view close", [&] { return msistd::CView().Close(); }, 6,
       "call: MsiViewClose( MsiHandle() ), function:msistd::CView::Close, file:.\\sources\\stdInstallLib.cpp, line:458\n"},
      {"open view", [&] { return msistd::CDatabase().OpenView(T("SELECT")).MsiHandle() == 0 ? 6u : 0u; }, 6,
       "call: MsiDatabaseOpenView( MsiHandle(), query.c_str(), &view ), function:msistd::CDatabase::OpenView, "
       "file:.\\sources\\stdInstallLib.cpp, line:628\n"},
      {"property text", [&] { return msistd::CSession(0).Property(T("P")).Value(T("v")); }, 6,
       "call: MsiSetProperty( session.MsiHandle(), name.c_str(), value.c_str() ), function:msistd::CProperty::Value, "
       "file:.\\sources\\stdInstallLib.cpp, line:256\n"},
      {"property number", [&] { return msistd::CSession(0).Property(T("P")).Value(12); }, 6,
       "call: MsiSetProperty( session.MsiHandle(), name.c_str(), valueStream.str().c_str() ), "
       "function:msistd::CProperty::Value, file:.\\sources\\stdInstallLib.cpp, line:263\n"},
      {"do action", [&] { return session.DoAction(T("NoSuchAction")); }, 1626,
       "call: MsiDoAction( MsiHandle(), action.c_str() ), function:msistd::CSession::DoAction, "
       "file:.\\sources\\stdInstallLib.cpp, line:706\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty debugger text, so the checks see only that call's report.
    ClearDebug();
    EXPECT_EQ(c.call(), c.code);
    const std::string debug = DebugText();
    const std::string head = "Internal call: error code: " + std::to_string(c.code) + " (";
    // rfind from position 0 tests that the text starts with head. The system message between head
    // and tail is not compared.
    EXPECT_EQ(debug.rfind(head, 0), 0u) << debug;
    // Stops the case before substr could start at a negative offset.
    ASSERT_GE(debug.size(), c.tail.size());
    EXPECT_EQ(debug.substr(debug.size() - c.tail.size()), c.tail);
  }
}

}  // namespace
}  // namespace msistd_test
