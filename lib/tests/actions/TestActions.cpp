// Custom actions that exercise the wrapper inside a real session: stored in a
// test package's Binary table and run through the action host. Each action
// writes what it saw to the install log, where the tests read it.
#include <string>
#include <vector>

#include "lib/msistd.h"
#include "platform/DebugOutput.h"

#define MSISTD_TEST_ACTION extern "C" __attribute__((visibility("default")))

namespace {

msistd::string T(const std::string& utf8) { return msistd::FromUtf8(utf8); }

msistd::string Number(std::size_t value) { return T(std::to_string(value)); }

// Logs label and value; the value is logged as it stands, though the
// installer formats every log line.
void LogValue(const msistd::CSession& session, const msistd::string& label, const msistd::string& value) {
  session.Log(label + msistd::AsItStands(value));
}

}  // namespace

// Reads INPUT, writes OUTPUT and COUNT, reads them back.
MSISTD_TEST_ACTION UINT PropertyRoundTrip(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(T("(PropertyRoundTrip) "));
  const msistd::string input = session.Property(T("INPUT"));
  session.Property(T("OUTPUT")).Value(T("seen: ") + input);
  session.Property(T("COUNT")).Value(static_cast<int>(input.size()));
  LogValue(session, T("OUTPUT="), session.Property(T("OUTPUT")).Value());
  session.Log(T("COUNT=") + session.Property(T("COUNT")).Value());
  session.Log(T("UNSET=") + session.Property(T("UNSET")).Value() + T("."));
  return ERROR_SUCCESS;
}

// Reads a long value through the length protocol, copies it into another
// property and reads the copy back.
MSISTD_TEST_ACTION UINT LongValue(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  const msistd::string value = session.Property(T("LONGVALUE"));
  session.Property(T("LONGCOPY")).Value(value);
  const msistd::string copy = session.Property(T("LONGCOPY"));
  session.Log(T("length in characters: ") + Number(value.size()));
  session.Log(T("copy intact: ") + T(copy == value ? "yes" : "no"));
  session.Log(T("LONGCOPY=") + copy);
  return ERROR_SUCCESS;
}

MSISTD_TEST_ACTION UINT FormatText(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  LogValue(session, T("formatted: "), session.Format(T("[GREETING], [NAME]!{ [UNSET]} [\\[]done[\\]]")));
  msistd::CRecord record = session.GetInstaller().CreateRecord(2);
  record[0].Value(T("[1] of [2] for [NAME]"));
  record[1].Value(T("one"));
  record[2].Value(2);
  LogValue(session, T("record: "), record.FormatText());
  return ERROR_SUCCESS;
}

// Log lines with the prefixes the system's actions use; the installer formats
// each line, so the property references in them reach the log expanded.
MSISTD_TEST_ACTION UINT LogLines(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(T("(ShowReleaseNotes) "));
  session.Log(T("opening C:\\notes\\[NAME]\\readme.txt"));
  session.SetLogPrefix(T("CMM_SUBST"));
  session.Log(T(": replaced tag [\\[]GREETING[\\]] with [GREETING]"));
  msistd::CSession checker(session);
  checker.SetLogPrefix(checker.LogPrefix() + T(" CheckInstall: "));
  checker.Log(T("chained"));
  msistd::Log(T("free line [NAME]"));
  return ERROR_SUCCESS;
}

// Logs a line of 250 characters and then reports the pieces in which the
// debugger received it.
MSISTD_TEST_ACTION UINT DebugPieces(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  std::vector<std::string> pieces;
  platform::SetDebugOutputSink(
      [](const std::string& text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
      &pieces);
  session.Log(T(std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c')));
  platform::SetDebugOutputSink(nullptr, nullptr);
  msistd::string sizes = T("debugger pieces:");
  for (const std::string& piece : pieces) sizes += T(" ") + (piece == "\n" ? T("\\n") : Number(piece.size()));
  session.Log(sizes);
  return ERROR_SUCCESS;
}

// Lists the rows of the Binary table; the end of the rows is reported (259).
MSISTD_TEST_ACTION UINT BinaryRows(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  msistd::CView view = session.GetActiveDatabase().OpenView(T("SELECT `Name` FROM `Binary` ORDER BY `Name`"));
  if (view.Execute() != ERROR_SUCCESS) return ERROR_INSTALL_FAILURE;
  for (msistd::CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch()) {
    row[0].Value(T("binary row: [1]"));
    session.Log(row.FormatText());
  }
  view.Close();
  return ERROR_SUCCESS;
}

// A failing installer call: reported once, with the action's result 1603.
MSISTD_TEST_ACTION UINT ReportFailure(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  return session.DoAction(T("NoSuchAction")) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}
