// Records and texts formatted against a session through the wrapper, in the
// width of the build: the installer's documented formatting rules as they
// reach a custom action.
#include <cstdlib>

#include "MsistdTestSupport.h"

namespace msistd_test {
namespace {

struct FormatCase {
  const char* name;
  const char* templateText;
  std::vector<std::string> fields;
  std::string expected;
};

class FormatRecordTest : public MsistdTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  void SetUp() override {
    MsistdTest::SetUp();
    setenv("QM_WRAPPER_FORMAT", "umgebung-ä", 1);
    unsetenv("QM_WRAPPER_UNSET");
  }
  void TearDown() override {
    unsetenv("QM_WRAPPER_FORMAT");
    MsistdTest::TearDown();
  }
};

TEST_P(FormatRecordTest, FormatsAsTheInstallerDocumentsIt) {
  const FormatCase& c = GetParam();
  msistd::CSession session(OpenSession({{"NAME", "Grüße"}, {"POINTER", "NAME"}, {"OUTER", "POINTER"},
                                        {"Bracketed", "[NAME]"}}));
  msistd::CRecord record = session.GetInstaller().CreateRecord(static_cast<unsigned>(c.fields.size()));
  record[0].Value(T(c.templateText));
  for (std::size_t i = 0; i < c.fields.size(); ++i) record[static_cast<unsigned>(i + 1)].Value(T(c.fields[i]));
  // Through the argument pack against the session, and against the record's
  // own session: the same text.
  EXPECT_EQ(U(msistd::_CGetString(msistd::_CFormatRecord(&record, &session))), c.expected);
  EXPECT_EQ(U(session.Format(record)), c.expected);
  EXPECT_EQ(U(record.FormatText()), c.expected);
  if (c.fields.empty()) {
    EXPECT_EQ(U(session.Format(T(c.templateText))), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documented, FormatRecordTest,
    ::testing::Values(
        FormatCase{"Property", "Hello [NAME]!", {}, "Hello Grüße!"},
        FormatCase{"NestedBrackets", "[[POINTER]]", {}, "Grüße"},
        FormatCase{"ThreeLevels", "[[[OUTER]]]", {}, "Grüße"},
        FormatCase{"FieldThenProperty", "value: [1]", {"[NAME]"}, "value: Grüße"},
        FormatCase{"FieldNamesTheProperty", "[[1]]", {"NAME"}, "Grüße"},
        FormatCase{"EscapedBracket", "[\\[]NAME[\\]]", {}, "[NAME]"},
        FormatCase{"EscapeKeepsOneCharacter", "<[\\abc]>", {}, "<a>"},
        // The wrapper's text ends at the first terminator, so [~] ends it.
        FormatCase{"NullCharacterEndsTheText", "a[~]b", {}, "a"},
        FormatCase{"GroupKept", "{Name: [NAME]}", {}, "Name: Grüße"},
        FormatCase{"GroupWithAMissingPropertyDisappears", "a{ [MISSING] gone}b", {}, "ab"},
        FormatCase{"GroupWithoutReference", "{plain}", {}, "{plain}"},
        FormatCase{"Environment", "[%QM_WRAPPER_FORMAT]", {}, "umgebung-ä"},
        FormatCase{"EnvironmentUnset", "<[%QM_WRAPPER_UNSET]>", {}, "<>"},
        FormatCase{"InsertedValueNotFormattedAgain", "[Bracketed]", {}, "[NAME]"},
        FormatCase{"Empty", "", {}, ""}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace msistd_test
