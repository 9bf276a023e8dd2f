// Conditional statements by the documented grammar, through
// MsiEvaluateCondition on a session: values, comparisons of texts and
// integers, substring and bitwise forms, case-insensitive comparisons, the
// logical operators with their precedence, and conditions that cannot be read.
#include <cstdlib>

#include "InstallerTestSupport.h"

namespace installer_test {
namespace {

const char* const kProduct = "{6A3B1C2D-0003-4A5B-8C9D-0E1F2A3B4C5D}";

struct ConditionCase {
  const char* condition;
  MSICONDITION expected;
};

class ConditionTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    const std::string package = BuildSamplePackage("condition.msi", kProduct, "Condition Product", "3.1");
    ASSERT_EQ(MsiOpenPackageA(package.c_str(), &session_), ERROR_SUCCESS);
    MsiSetPropertyA(session_, "REMOVE", "ALL");
    MsiSetPropertyA(session_, "Installed", "1");
    MsiSetPropertyA(session_, "VersionNT", "601");
    MsiSetPropertyA(session_, "NAME", "Quenmark Tools");
    MsiSetPropertyA(session_, "MASK", "196612");  // 0x00030004
    MsiSetPropertyA(session_, "NEGATIVE", "-4");
    MsiSetPropertyA(session_, "ACCENTED", "\xC3\xA9t\xC3\xA9 \xCE\xB1");  // "été α"
    setenv("QM_CONDITION_TEST", "Linux", 1);
    unsetenv("QM_CONDITION_UNSET");
  }
  void TearDown() override {
    MsiCloseHandle(session_);
    InstallerTest::TearDown();
  }
  void Check(const std::vector<ConditionCase>& cases) {
    for (const ConditionCase& c : cases) {
      EXPECT_EQ(MsiEvaluateConditionA(session_, c.condition), c.expected) << c.condition;
    }
  }

  MSIHANDLE session_ = 0;
};

constexpr MSICONDITION T = MSICONDITION_TRUE;
constexpr MSICONDITION F = MSICONDITION_FALSE;
constexpr MSICONDITION E = MSICONDITION_ERROR;

TEST_F(ConditionTest, ValuesStandAlone) {
  Check({{"", MSICONDITION_NONE},
         {"   ", MSICONDITION_NONE},
         {" \t\r\n", MSICONDITION_NONE},  // every kind of blank
         {"Installed", T},
         {"NOTSET", F},
         {"installed", F},  // names are case-sensitive
         {"\"text\"", T},
         {"\"\"", F},
         {"1", T},
         {"0", F},
         {"%QM_CONDITION_TEST", T},
         {"%QM_CONDITION_UNSET", F},
         // Variable names ignore case, as Windows reads them.
         {"%qm_condition_test", T},
         {"%Qm_Condition_Unset", F}});
}

TEST_F(ConditionTest, ComparisonsOfTextsAndIntegers) {
  Check({{"REMOVE = \"ALL\"", T},
         {"REMOVE=\"ALL\"", T},
         {"REMOVE = \"all\"", F},
         {"REMOVE ~= \"all\"", T},
         {"REMOVE <> \"ALL\"", F},
         {"NOTSET = \"\"", T},
         {"VersionNT >= 600", T},
         {"VersionNT < 600", F},
         {"VersionNT = \"601\"", T},   // a text literal compares as text
         {"VersionNT > \"7\"", F},     // ... in text order
         {"NEGATIVE < -3", T},
         {"NAME = 5", F},              // an integer against a text: false
         {"NAME <> 5", T},             // ... except "<>"
         {"NOTSET = 0", F},
         {"\"b\" > \"a\"", T},
         {"\"abc\" <= \"abd\"", T},
         {"\"abc\" <= \"abc\"", T},
         {"\"abc\" >= \"abc\"", T},
         {"\"abd\" <= \"abc\"", F},
         {"%QM_CONDITION_TEST = \"Linux\"", T},
         {"%qm_Condition_Test = \"Linux\"", T},
         {"%qm_condition_test ~<< \"LIN\"", T}});
}

TEST_F(ConditionTest, SubstringAndBitwiseForms) {
  Check({{"NAME >< \"Tools\"", T},
         {"NAME >< \"tools\"", F},
         {"NAME ~>< \"tools\"", T},
         {"NAME << \"Quen\"", T},
         {"NAME >> \"Tools\"", T},
         {"NAME ~>> \"TOOLS\"", T},
         // "~" ignores the case of every letter, not only of ASCII ones.
         {"ACCENTED ~= \"\xC3\x89T\xC3\x89 \xCE\x91\"", T},
         {"ACCENTED = \"\xC3\x89T\xC3\x89 \xCE\x91\"", F},
         {"ACCENTED ~<< \"\xC3\x89t\"", T},
         {"ACCENTED ~>< \"T\xC3\x89 \"", T},
         {"ACCENTED ~>> \"\xCE\x91\"", T},
         {"ACCENTED ~<> \"\xC3\x89t\xC3\xA9 \xCE\x91\"", F},
         {"ACCENTED ~= \"ETE A\"", F},
         {"NAME >> \"Quen\"", F},
         {"MASK >< 4", T},   // bitwise and
         {"MASK >< 8", F},
         {"MASK << 3", T},   // high word
         {"MASK >> 4", T},   // low word
         {"MASK >> 3", F}});
}

TEST_F(ConditionTest, LogicalOperatorsKeepTheirPrecedence) {
  Check({{"NOT Installed", F},
         {"not NOTSET", T},
         {"NOT NOT Installed", T},
         {"Installed AND NOTSET", F},
         {"Installed Or NOTSET", T},
         {"Installed XOR Installed", F},
         {"Installed XOR NOTSET", T},
         {"NOTSET EQV NOTSET", T},
         {"Installed EQV NOTSET", F},
         {"NOTSET IMP NOTSET", T},
         {"Installed IMP NOTSET", F},
         // AND binds tighter than OR, OR than XOR, NOT tighter than AND.
         {"Installed OR NOTSET AND NOTSET", T},
         {"(Installed OR NOTSET) AND NOTSET", F},
         {"NOT Installed AND NOTSET", F},
         {"NOT (Installed AND NOTSET)", T},
         {"Installed XOR Installed OR Installed", F},
         {"NOT REMOVE = \"ALL\"", F},
         {"(REMOVE=\"ALL\") AND (VersionNT >= 500) AND NOT (NAME >< \"x\")", T}});
}

TEST_F(ConditionTest, ConditionsThatCannotBeReadAreErrors) {
  Check({{"REMOVE = \"ALL", E},
         {"(Installed", E},
         {"Installed)", E},
         {"Installed AND", E},
         {"AND Installed", E},
         {"REMOVE ==", E},
         {"REMOVE = = \"x\"", E},
         {"Installed Installed", E},
         {"$Main = 3", E},
         {"&Feature = 3", E},
         {"?Main = 3", E},
         {"!Feature = 3", E},
         {"REMOVE # 1", E},
         {"99999999999 > 1", E},
         {"12abc", E},
         {"%", E}});
  EXPECT_NE(InstallLog(session_).find("Condition '$Main = 3' cannot be read: component and feature states"),
            std::string::npos)
      << InstallLog(session_);
  const std::string deep = std::string(5000, '(') + "Installed" + std::string(5000, ')');
  EXPECT_EQ(MsiEvaluateConditionA(session_, deep.c_str()), E);
  const std::string nested = std::string(50, '(') + "Installed" + std::string(50, ')');
  EXPECT_EQ(MsiEvaluateConditionA(session_, nested.c_str()), T);
  EXPECT_EQ(MsiEvaluateConditionA(session_, nullptr), E);
  EXPECT_EQ(MsiEvaluateConditionA(0, "Installed"), E);
  EXPECT_EQ(MsiEvaluateConditionW(session_, u"NAME ~<< \"quen\""), T);
}

}  // namespace
}  // namespace installer_test
