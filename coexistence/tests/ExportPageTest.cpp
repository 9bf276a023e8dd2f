// One page of the remove list shown in the seven rows of the remove dialog.
#include <string>

#include "CoexistenceTestSupport.h"
#include "coexistence/RemoveDialog.h"

namespace coexistence_test {
namespace {

class ExportPageTest : public CoexistenceTest {
 protected:
  // A remove list of n rows: names N0.., every third row required and selected.
  void FillList(int n) {
    for (int i = 0; i < n; ++i) {
      const std::string row = std::to_string(i);
      SetProperty("COEXRemoveName" + row, "N" + row);
      SetProperty("COEXRemoveID" + row, "{id" + row + "}");
      if (i % 3 == 0) {
        SetProperty("COEXRemoveSelected" + row, "1");
        SetProperty("COEXRemoveRequired" + row, "1");
      }
    }
  }
  std::string Row(int r) const {
    const std::string n = std::to_string(r);
    return Property("CoExProductName" + n) + "|" + Property("CoExProductRequired" + n) + "|" +
           Property("__VALUE__" + n);
  }
};

TEST_F(ExportPageTest, RowsPastTheEndOfTheListComeOutBlank) {
  OpenPackage({});
  FillList(10);
  coexistence::RemoveDialog::ExportPage(Session(), 0);
  EXPECT_EQ(Row(0), "N0|1|1");
  EXPECT_EQ(Row(1), "N1||");
  EXPECT_EQ(Row(6), "N6|1|1");

  coexistence::RemoveDialog::ExportPage(Session(), 7);
  EXPECT_EQ(Row(0), "N7||");
  EXPECT_EQ(Row(2), "N9|1|1");
  for (int r = 3; r < 7; ++r) EXPECT_EQ(Row(r), "||") << r;  // the first page's values are gone

  SetProperty("__VALUE__0", "1");  // a checkbox the user ticked is replaced by the list's value
  coexistence::RemoveDialog::ExportPage(Session(), 3);
  EXPECT_EQ(Row(0), "N3|1|1");
  EXPECT_EQ(Row(6), "N9|1|1");
}

}  // namespace
}  // namespace coexistence_test
