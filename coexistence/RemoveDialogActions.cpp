#include "coexistence/RemoveDialogActions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "coexistence/JoinedText.h"
#include "coexistence/ProductCodeSet.h"
#include "coexistence/RemoveDialog.h"
#include "coexistence/RowProperty.h"
#include "coexistence/RunAction.h"
#include "lib/DecimalText.h"
#include "lib/msistd.h"

namespace coexistence {
namespace {

constexpr long kPageSize = RemoveDialog::kPageSize;

// The whole text as a decimal integer, blanks around it allowed; false for
// anything else (empty, a fraction, letters after the digits). Values far
// beyond any row count are capped rather than overflowing.
bool ReadWholeNumber(const std::string& text, long* number) {
  constexpr long kCap = 1000000000L;
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  const std::size_t digits = i;
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = std::min(kCap, value * 10 + (text[i] - '0'));
  if (i == digits || text.find_first_not_of(" \t", i) != std::string::npos) return false;
  *number = negative ? -value : value;
  return true;
}

// A dialog property read as a row number from 0 to highest. The dialog can
// set these properties to anything: a value that is not a number counts as 0
// and one outside the range as the nearest bound, so no page starts past the
// list and no selection is written for rows that do not exist.
long RowNumber(const msistd::CSession& session, const std::string& name, long highest) {
  long value = 0;
  const bool number = ReadWholeNumber(session.Property(name).Value(), &value);
  const long kept = number ? std::clamp(value, 0L, highest) : 0;
  if (!number || kept != value) {
    session.Log(name + " holds no row number within the list: " + std::to_string(kept) + " used");
  }
  return kept;
}

// The list row shown in dialog row 0.
long FirstShownRow(const msistd::CSession& session, long rows) {
  return RowNumber(session, "COEXISTENCEUPP", std::max(rows - 1, 0L));
}

// The first shown row below which a next page exists.
long LastPageBound(const msistd::CSession& session, long rows) {
  return RowNumber(session, "COEXISTENCELST", RemoveDialog::LastPageStart(rows));
}

// Sets the selection of every list row whose property matchStem equals key
// (compared whole and exactly) to value, and the checkbox of such a row when
// it is on the visible page. One step only: rows reached are not followed.
void SetRelatedRows(const msistd::CSession& session, const std::string& matchStem, const std::string& key,
                    const std::string& value, long first, long rows) {
  const std::string shown = value.empty() ? "\"\"" : "=" + value;
  for (long j = 0; j < rows; ++j) {
    const std::string match = session.Property(RowProperty(matchStem, j)).Value();
    if (match.empty() || match != key) continue;
    session.Log("Updating: " + RowProperty("COEXRemoveName", j));
    const std::string selected = RowProperty("COEXRemoveSelected", j);
    session.Property(selected).Value(value);
    session.Log("Set " + selected + shown);
    if (j >= first && j < first + kPageSize) {
      const std::string checkbox = RowProperty("__VALUE__", j - first);
      session.Property(checkbox).Value(value);
      session.Log("Set " + checkbox + shown);
    }
  }
}

// The dialog row whose checkbox changed; false when "COEXActionControl" names
// a row that the dialog does not have (a value that is not a number is row 0).
bool ChangedDialogRow(const msistd::CSession& session, long* row) {
  const std::string text = session.Property("COEXActionControl").Value();
  if (!ReadWholeNumber(text, row)) {
    session.Log("COEXActionControl holds no row number: 0 used");
    *row = 0;
  }
  if (*row >= 0 && *row < kPageSize) return true;
  session.Log("COEXActionControl names no dialog row: nothing changed");
  return false;
}

void UpdateRelatedRows(const msistd::CSession& session) {
  session.Log("Starting...");
  long control = 0;
  if (!ChangedDialogRow(session, &control)) return;
  const long rows = RemoveDialog::ListLength(session);
  const long first = FirstShownRow(session, rows);
  const long changed = first + control;

  if (!session.Property(RowProperty("__VALUE__", control)).IsEmpty()) {
    // Removing a product also removes the products that depend on it.
    session.Log("CheckBox selected...");
    const msistd::CProperty label = session.Property(RowProperty("COEXRemoveLabel", changed));
    if (label.IsEmpty()) return;
    // Labels and depends texts are the rule files' text: logged as they stand.
    session.Log("Label: " + msistd::AsItStands(label.Value()));
    SetRelatedRows(session, "COEXRemoveDepends", label.Value(), "1", first, rows);
  } else {
    // Keeping a product also keeps the product it depends on.
    session.Log("CheckBox UNselected...");
    const msistd::CProperty depends = session.Property(RowProperty("COEXRemoveDepends", changed));
    if (depends.IsEmpty()) return;
    session.Log("Depends: " + msistd::AsItStands(depends.Value()));
    SetRelatedRows(session, "COEXRemoveLabel", depends.Value(), std::string(), first, rows);
  }
}

// "COEXUPGRADE" rebuilt: the codes it held that no list row decides on (the
// products to remove without asking), then the selected rows' codes, each code
// once. A product unchecked after an earlier run is thereby taken off again.
void FillUpgradeList(const msistd::CSession& session) {
  session.Log("Filling COEXUPGRADE property");
  session.Log("Initial value: [COEXUPGRADE]");
  // A code in other letter case names the same product: its row decides on
  // it, and it is listed once.
  const std::vector<std::string> rowCodes = RemoveDialog::ListCodes(session);
  const long rows = static_cast<long>(rowCodes.size());
  ProductCodeSet rowSet;
  for (const std::string& code : rowCodes) rowSet.Insert(code);

  std::vector<std::string> codes;
  ProductCodeSet listed;
  auto add = [&codes, &listed](const std::string& code) {
    if (!code.empty() && listed.Insert(code)) codes.push_back(code);
  };
  for (const std::string& code : session.GetInstaller().Split(session.Property("COEXUPGRADE").Value(), ";")) {
    if (!rowSet.Contains(code)) add(code);
  }
  for (long i = 0; i < rows; ++i) {
    const std::string name = RowProperty("COEXRemoveName", i);
    session.Log("Checking for " + name);
    if (msistd::LeadingInteger(session.Property(RowProperty("COEXRemoveSelected", i)).Value()) != 1) continue;
    session.Log("Selected");
    add(rowCodes[static_cast<std::size_t>(i)]);
  }

  session.Property("COEXUPGRADE").Value(Joined(codes, ";"));
  session.Log("Final value: [COEXUPGRADE]");
}

}  // namespace

UINT PgUp(MSIHANDLE install) {
  return RunAction(install, "PgUp: ", [](const msistd::CSession& session) {
    long first = FirstShownRow(session, RemoveDialog::ListLength(session));
    if (first <= 0) return;
    session.Log("Importing data");
    RemoveDialog::ImportPage(session, first);
    first = first > kPageSize ? first - kPageSize : 0;
    RemoveDialog::ExportPage(session, first);
    session.Property("COEXISTENCEUPP").Value(static_cast<int>(first));
  });
}

UINT PgDn(MSIHANDLE install) {
  return RunAction(install, "PgDn: ", [](const msistd::CSession& session) {
    const long rows = RemoveDialog::ListLength(session);
    const long first = FirstShownRow(session, rows);
    if (first >= LastPageBound(session, rows)) return;
    session.Log("Importing data");
    RemoveDialog::ImportPage(session, first);
    RemoveDialog::ExportPage(session, first + kPageSize);
    session.Property("COEXISTENCEUPP").Value(static_cast<int>(first + kPageSize));
  });
}

UINT Import(MSIHANDLE install) {
  return RunAction(install, "Import: ", [](const msistd::CSession& session) {
    RemoveDialog::ImportPage(session, FirstShownRow(session, RemoveDialog::ListLength(session)));
  });
}

UINT UpdateControl(MSIHANDLE install) { return RunAction(install, "UpdateControl: ", UpdateRelatedRows); }

UINT FillUninstallProperty(MSIHANDLE install) {
  return RunAction(install, "FillUninstallProperty: ", FillUpgradeList);
}

}  // namespace coexistence
