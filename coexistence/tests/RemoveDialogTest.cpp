// The remove dialog's actions on a remove list in the session: paging with
// the visible checkboxes saved, one checkbox change carried to dependent rows,
// and the final list of products to remove.
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"
#include "coexistence/MsistdText.h"
#include "coexistence/RemoveDialog.h"
#include "coexistence/RemoveDialogActions.h"

namespace coexistence_test {
namespace {

// One row of a remove list fixture.
struct ListRow {
  std::string label;
  std::string depends;
  bool selected = false;
};

class RemoveDialogTest : public CoexistenceTest {
 protected:
  void SetUp() override {
    CoexistenceTest::SetUp();
    OpenPackage({});
  }

  // A remove list as the install check leaves it: row i named "Nii" with the
  // code "{id i}", required rows selected; the paging state at its first page.
  void FillList(const std::vector<ListRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string n = std::to_string(i);
      SetProperty("COEXRemoveName" + n, "N" + n);
      SetProperty("COEXRemoveID" + n, "{id" + n + "}");
      SetProperty("COEXRemoveSelected" + n, rows[i].selected ? "1" : "");
      SetProperty("COEXRemoveLabel" + n, rows[i].label);
      SetProperty("COEXRemoveDepends" + n, rows[i].depends);
    }
    const long count = static_cast<long>(rows.size());
    SetProperty("COEXISTENCEUPP", "0");
    SetProperty("COEXISTENCELST", std::to_string(count > 7 ? count - 7 : 0));
    coexistence::RemoveDialog::ExportPage(Session(), 0);
  }
  void FillList(int count) { FillList(std::vector<ListRow>(static_cast<std::size_t>(count))); }

  // The selection of list rows from..to-1 as "1"/"-" characters.
  std::string Selection(int from, int to) const {
    std::string marks;
    for (int i = from; i < to; ++i) marks += Property("COEXRemoveSelected" + std::to_string(i)) == "1" ? "1" : "-";
    return marks;
  }
  // The seven dialog checkboxes as "1"/"-" characters.
  std::string Checkboxes() const {
    std::string marks;
    for (int r = 0; r < 7; ++r) marks += Property("__VALUE__" + std::to_string(r)) == "1" ? "1" : "-";
    return marks;
  }
  // The names shown in the seven dialog rows, joined by ",".
  std::string ShownNames() const {
    std::string names;
    for (int r = 0; r < 7; ++r) names += (r ? "," : "") + Property("CoExProductName" + std::to_string(r));
    return names;
  }
};

using Action = UINT (*)(MSIHANDLE);

struct PagingCase {
  const char* label;
  int rows;
  const char* first;  // "COEXISTENCEUPP" before the action
  const char* last;   // "COEXISTENCELST" before the action; nullptr: as the install check sets it
  Action action;
  const char* firstAfter;
  const char* shownAfter;  // nullptr: the dialog rows are left as they were
};

TEST_F(RemoveDialogTest, PagingMovesBySevenRowsWithinTheList) {
  const PagingCase cases[] = {
      {"next page of ten rows", 10, "0", nullptr, coexistence::PgDn, "7", "N7,N8,N9,,,,"},
      {"no page after the last", 10, "7", nullptr, coexistence::PgDn, "7", nullptr},
      {"back from the last page", 10, "7", nullptr, coexistence::PgUp, "0", "N0,N1,N2,N3,N4,N5,N6"},
      {"one page: no next", 7, "0", nullptr, coexistence::PgDn, "0", nullptr},
      {"no page before the first", 7, "0", nullptr, coexistence::PgUp, "0", nullptr},
      {"back from a row that is no page start", 20, "3", nullptr, coexistence::PgUp, "0", "N0,N1,N2,N3,N4,N5,N6"},
      {"on from a row that is no page start", 20, "3", nullptr, coexistence::PgDn, "10",
       "N10,N11,N12,N13,N14,N15,N16"},
      {"second page of twenty", 20, "7", nullptr, coexistence::PgDn, "14", "N14,N15,N16,N17,N18,N19,"},
      // Values a dialog may leave that are no row numbers of the list.
      {"a first row that is not a number is 0", 10, "abc", nullptr, coexistence::PgDn, "7", "N7,N8,N9,,,,"},
      {"digits followed by letters are no number", 10, "7x", nullptr, coexistence::PgDn, "7", "N7,N8,N9,,,,"},
      {"a first row past the list is its last row", 10, "99", nullptr, coexistence::PgUp, "2",
       "N2,N3,N4,N5,N6,N7,N8"},
      {"a negative first row is 0", 10, "-5", nullptr, coexistence::PgUp, "-5", nullptr},
      {"a next-page bound past the list is kept to it", 10, "7", "50", coexistence::PgDn, "7", nullptr},
      {"a next-page bound that is not a number is 0", 20, "0", "many", coexistence::PgDn, "0", nullptr},
      {"an empty list pages nowhere", 0, "3", "3", coexistence::PgDn, "3", nullptr},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    OpenPackage({});
    FillList(c.rows);
    SetProperty("COEXISTENCEUPP", c.first);
    if (c.last) SetProperty("COEXISTENCELST", c.last);
    const std::string shownBefore = ShownNames();
    EXPECT_EQ(c.action(session_), 0u);
    EXPECT_EQ(Property("COEXISTENCEUPP"), c.firstAfter);
    EXPECT_EQ(ShownNames(), c.shownAfter ? c.shownAfter : shownBefore);
  }
}

TEST_F(RemoveDialogTest, APageChangeSavesTheVisibleCheckboxesFirst) {
  std::vector<ListRow> rows(20);
  for (int i = 0; i < 12; ++i) rows[static_cast<std::size_t>(i)].selected = true;  // the required rows
  FillList(rows);
  EXPECT_EQ(Checkboxes(), "1111111");

  SetProperty("__VALUE__0", "");   // the user keeps the first product
  SetProperty("__VALUE__3", "");
  EXPECT_EQ(coexistence::PgDn(session_), 0u);
  EXPECT_EQ(Selection(0, 20), "-11-11111111--------");
  EXPECT_EQ(Checkboxes(), "11111--");  // rows 7 to 13

  SetProperty("__VALUE__6", "1");  // row 13
  EXPECT_EQ(coexistence::PgDn(session_), 0u);
  EXPECT_EQ(Selection(0, 20), "-11-11111111-1------");
  EXPECT_EQ(ShownNames(), "N14,N15,N16,N17,N18,N19,");

  // On the last page the blank dialog row's empty value goes past the list's end.
  SetProperty("__VALUE__0", "1");
  SetProperty("COEXRemoveSelected20", "stale");
  EXPECT_EQ(coexistence::Import(session_), 0u);
  EXPECT_EQ(Property("COEXRemoveSelected14"), "1");
  EXPECT_EQ(Property("COEXRemoveSelected20"), "");
  EXPECT_EQ(Property("COEXISTENCEUPP"), "14");  // Import does not page

  EXPECT_EQ(coexistence::PgUp(session_), 0u);
  EXPECT_EQ(coexistence::PgUp(session_), 0u);
  EXPECT_EQ(Property("COEXISTENCEUPP"), "0");
  EXPECT_EQ(Checkboxes(), "-11-111");
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"PgDn: Importing data", "PgDn: Importing data", "PgUp: Importing data"}));
}

// Rows of the propagation fixture: 1 and 10 are labelled "core"; 2 and 9
// depend on it, 3 depends on two labels and matches neither; 0 is required.
std::vector<ListRow> DependentRows() {
  std::vector<ListRow> rows(12);
  rows[0].selected = true;
  rows[1].label = "core";
  rows[10].label = "core";
  rows[2].depends = "core";
  rows[9].depends = "core";
  rows[3].depends = "core,extra";
  rows[4].label = "extra";
  return rows;
}

TEST_F(RemoveDialogTest, CheckingARowSelectsTheRowsThatDependOnItsLabel) {
  FillList(DependentRows());
  SetProperty("__VALUE__1", "1");
  SetProperty("COEXActionControl", "1");
  EXPECT_EQ(coexistence::UpdateControl(session_), 0u);
  // Rows 2 and 9 selected, row 2's checkbox ticked; row 1's own selection waits for the next import.
  EXPECT_EQ(Selection(0, 12), "1-1------1--");
  EXPECT_EQ(Checkboxes(), "111----");
  EXPECT_TRUE(HasLinesInOrder(
      LogLines(), {"UpdateControl: Starting...", "UpdateControl: CheckBox selected...", "UpdateControl: Label: core",
                   "UpdateControl: Updating: COEXRemoveName2", "UpdateControl: Set COEXRemoveSelected2=1",
                   "UpdateControl: Set __VALUE__2=1", "UpdateControl: Updating: COEXRemoveName9",
                   "UpdateControl: Set COEXRemoveSelected9=1"}));
  EXPECT_EQ(Log().find("Set __VALUE__9"), std::string::npos);

  // On the second page (rows 7 to 11), row 10 has the same label: row 9 is
  // ticked there, row 2 only selected.
  SetProperty("COEXRemoveSelected2", "");
  SetProperty("COEXRemoveSelected9", "");
  EXPECT_EQ(coexistence::PgDn(session_), 0u);
  SetProperty("__VALUE__3", "1");
  SetProperty("COEXActionControl", "3");
  EXPECT_EQ(coexistence::UpdateControl(session_), 0u);
  EXPECT_EQ(Selection(0, 12), "111------1--");  // the page change saved row 1's tick
  EXPECT_EQ(Checkboxes(), "--11---");
}

TEST_F(RemoveDialogTest, UncheckingARowKeepsEveryRowWithTheLabelItDependsOn) {
  std::vector<ListRow> rows = DependentRows();
  for (int i : {1, 2, 3, 4, 10}) rows[static_cast<std::size_t>(i)].selected = true;
  FillList(rows);
  SetProperty("__VALUE__3", "");  // depends on "core,extra": no row has that label
  SetProperty("COEXActionControl", "3");
  EXPECT_EQ(coexistence::UpdateControl(session_), 0u);
  EXPECT_EQ(Selection(0, 12), "11111-----1-");

  SetProperty("__VALUE__2", "");
  SetProperty("COEXActionControl", "2");
  EXPECT_EQ(coexistence::UpdateControl(session_), 0u);
  EXPECT_EQ(Selection(0, 12), "1-111-------");
  EXPECT_EQ(Checkboxes(), "1---1--");  // rows 2 and 3 cleared by the user, row 1 by the propagation
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"UpdateControl: CheckBox UNselected...", "UpdateControl: Depends: core",
                                           "UpdateControl: Updating: COEXRemoveName1",
                                           "UpdateControl: Set COEXRemoveSelected1\"\"",
                                           "UpdateControl: Set __VALUE__1\"\"",
                                           "UpdateControl: Updating: COEXRemoveName10",
                                           "UpdateControl: Set COEXRemoveSelected10\"\""}));
}

// Labels and depends texts come from the rule files: both ways of a change
// log them as they stand, never with a property's value in their place, and
// still match them exactly.
TEST_F(RemoveDialogTest, LabelsAndDependsAreLoggedAsTheyStand) {
  SetProperty("HIDE", "hidden value");
  FillList({{"[HIDE]", "", true}, {"", "[HIDE]"}});
  const struct {
    const char* control;
    const char* checkbox;
    const char* line;
    const char* selection;
  } cases[] = {
      {"0", "1", "UpdateControl: Label: [HIDE]", "11"},   // row 1 depends on row 0's label
      {"1", "", "UpdateControl: Depends: [HIDE]", "-1"},  // row 0 carries row 1's depends as its label
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetProperty(std::string("__VALUE__") + c.control, c.checkbox);
    SetProperty("COEXActionControl", c.control);
    EXPECT_EQ(coexistence::UpdateControl(session_), 0u);
    EXPECT_EQ(Selection(0, 2), c.selection);
    EXPECT_TRUE(HasLinesInOrder(LogLines(), {c.line}));
  }
  EXPECT_EQ(Log().find("hidden value"), std::string::npos) << Log();
}

struct UnchangedCase {
  const char* label;
  const char* control;   // "COEXActionControl"
  int row;               // the dialog row whose checkbox is set, -1 for none
  const char* checkbox;  // its value
  std::vector<std::string> lines;
};

TEST_F(RemoveDialogTest, ChangesThatReachNoOtherRowChangeNothing) {
  const UnchangedCase cases[] = {
      {"a checked row without label", "0", 0, "1", {"UpdateControl: CheckBox selected..."}},
      {"an unchecked row without depends", "1", 1, "", {"UpdateControl: CheckBox UNselected..."}},
      {"a row the dialog does not have", "7", -1, "",
       {"UpdateControl: COEXActionControl names no dialog row: nothing changed"}},
      {"a negative row", "-1", -1, "", {"UpdateControl: COEXActionControl names no dialog row: nothing changed"}},
      {"not a number is row 0", "1x", 0, "1",
       {"UpdateControl: COEXActionControl holds no row number: 0 used", "UpdateControl: CheckBox selected..."}},
  };
  for (const UnchangedCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    OpenPackage({});
    std::vector<ListRow> rows = DependentRows();
    rows[1].selected = true;
    rows[10].selected = true;
    FillList(rows);
    if (c.row >= 0) SetProperty("__VALUE__" + std::to_string(c.row), c.checkbox);
    SetProperty("COEXActionControl", c.control);
    const std::string before = Selection(0, 12);
    const std::string boxesBefore = Checkboxes();
    EXPECT_EQ(coexistence::UpdateControl(session_), 0u);
    EXPECT_EQ(Selection(0, 12), before);
    EXPECT_EQ(Checkboxes(), boxesBefore);
    std::vector<std::string> expected = {"UpdateControl: Starting..."};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_TRUE(HasLinesInOrder(LogLines(), expected));
    EXPECT_EQ(Log().find("Updating:"), std::string::npos);
  }
}

struct FillCase {
  const char* label;
  const char* upgradeBefore;
  std::vector<const char*> selected;  // "COEXRemoveSelected" of rows 0, 1, 2
  const char* upgradeAfter;
};

TEST_F(RemoveDialogTest, TheFinalListHoldsTheSilentCodesAndTheSelectedRowsOnce) {
  const FillCase cases[] = {
      {"silent code and two selected rows", "{A}", {"", "1", "1"}, "{A};{id1};{id2}"},
      {"no silent code", "", {"1", "", "1"}, "{id0};{id2}"},
      {"no selected row", "{A};{B}", {"", "", ""}, "{A};{B}"},
      {"only 1 read as a number selects", "", {"2", "01", "yes"}, "{id1}"},
      {"codes listed twice are listed once", "{A};{A};;{B}", {"1", "", ""}, "{A};{B};{id0}"},
      // An earlier run listed rows 0 and 1; the user then unchecked row 1.
      {"a row unchecked after an earlier run is taken off", "{A};{id0};{id1}", {"1", "", ""}, "{A};{id0}"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    OpenPackage({});
    FillList(3);
    for (int i = 0; i < 3; ++i) SetProperty("COEXRemoveSelected" + std::to_string(i), c.selected[i]);
    SetProperty("COEXUPGRADE", c.upgradeBefore);
    EXPECT_EQ(coexistence::FillUninstallProperty(session_), 0u);
    EXPECT_EQ(Property("COEXUPGRADE"), c.upgradeAfter);
    EXPECT_TRUE(HasLinesInOrder(
        LogLines(), {"FillUninstallProperty: Filling COEXUPGRADE property",
                     std::string("FillUninstallProperty: Initial value: ") + c.upgradeBefore,
                     "FillUninstallProperty: Checking for COEXRemoveName0",
                     "FillUninstallProperty: Checking for COEXRemoveName2",
                     std::string("FillUninstallProperty: Final value: ") + c.upgradeAfter}));
    // A second run gives the same list.
    EXPECT_EQ(coexistence::FillUninstallProperty(session_), 0u);
    EXPECT_EQ(Property("COEXUPGRADE"), c.upgradeAfter);
  }
}

// A row decides on its product also when "COEXUPGRADE" writes the code in
// other letter case (the same installed product): unchecked, the product
// comes off the list; checked, it stands there once.
TEST_F(RemoveDialogTest, ARowDecidesOnItsCodeInAnyLetterCase) {
  const std::string lowerA = LowerCaseCode(kProductA);
  const struct {
    const char* label;
    std::string upgradeBefore;
    const char* selected;
    std::string upgradeAfter;
  } cases[] = {
      {"unchecked", "{B};" + lowerA, "", "{B}"},
      {"checked", lowerA + ";{B}", "1", "{B};" + kProductA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    OpenPackage({});
    FillList(1);
    SetProperty("COEXRemoveID0", kProductA);
    SetProperty("COEXRemoveSelected0", c.selected);
    SetProperty("COEXUPGRADE", c.upgradeBefore);
    EXPECT_EQ(coexistence::FillUninstallProperty(session_), 0u);
    EXPECT_EQ(Property("COEXUPGRADE"), c.upgradeAfter);
  }
}

TEST_F(RemoveDialogTest, TextJoinsWithThePropertyOrFieldValue) {
  SetProperty("COEXRemoveLabel0", "core");
  EXPECT_EQ(msistd::string("Label: ") + Session().Property("COEXRemoveLabel0"), "Label: core");
  EXPECT_EQ(msistd::string("Label: ") + Session().Property("COEXRemoveLabel1"), "Label: ");
  msistd::CRecord record(2);
  record[1].Value("field");
  EXPECT_EQ(msistd::string("Value: ") + record[1], "Value: field");
  EXPECT_EQ(msistd::string("Value: ") + record[2], "Value: ");
}

}  // namespace
}  // namespace coexistence_test
