// The steps of the substitution action against a real session.
#include <gtest/gtest.h>

#include "actions/subst/SubstSteps.h"
#include "actions/tests/ActionTestSupport.h"

namespace {

using utils::text;

// Converts UTF-16 text to UTF-8 so that expected and actual values, and the failing input, print
// readably in gtest messages.
std::string U(const text& value) { return platform::Utf16ToUtf8(value); }

TEST(SubstPathTest, TrimsPathValues) {
  // Each pair is input and expected result: outer spaces and trailing separators go; empty or
  // blank input becomes "."; input made only of separators keeps at most two of them and gains
  // ".", so "\\\\\\" gives "\\\\."; a drive root such as "C:\\" gives "C:".
  const std::pair<text, text> cases[] = {
      {u" C:\\Dir\\ ", u"C:\\Dir"}, {u"/opt/Dir/", u"/opt/Dir"}, {u"/opt/Dir//", u"/opt/Dir"},
      {u"", u"."},                  {u"   ", u"."},               {u"\\", u"\\."},
      {u"\\\\", u"\\\\."},          {u"\\\\\\", u"\\\\."},       {u"/", u"/."},
      {u"C:\\", u"C:"},
  };
  for (const auto& [value, trimmed] : cases) EXPECT_EQ(U(trimmed), U(quillet::trim_path(value))) << U(value);
}

TEST(SubstPathTest, FindsTheFolderOfAPattern) {
  // folder_of drops the last component; "/a.txt" keeps its root "/", a bare pattern gives ".",
  // doubled separators collapse ("/opt//q/x" gives "/opt/q"), and spaces inside or at the ends of
  // names are kept.
  const std::pair<text, text> cases[] = {
      {u"/opt/q/conf/*.cfg", u"/opt/q/conf"}, {u"/a.txt", u"/"}, {u"//server/share/*.ini", u"//server/share"},
      {u"conf/*.cfg", u"conf"},               {u"*.cfg", u"."},  {u"/opt//q/x", u"/opt/q"},
      {u"/opt/my dir /*.cfg", u"/opt/my dir "}, {u"/ lead/x", u"/ lead"}, {u"/ /x", u"/ "},
  };
  for (const auto& [pattern, folder] : cases) EXPECT_EQ(U(folder), U(quillet::folder_of(pattern))) << U(pattern);
}

// A pattern is taken only from a root: "/", "\\" or a drive; anything else
// would be looked for in the current folder.
TEST(SubstPathTest, TakesOnlyPatternsThatStartAtARoot) {
  // A drive letter counts as a root even with no separator after it ("z:a.cfg"), and so does a
  // double-slash server path.
  for (const text pattern : {u"/opt/q/conf/*.cfg", u"\\opt\\q\\*.cfg", u"C:\\q\\*.cfg", u"z:a.cfg", u"//server/x"}) {
    EXPECT_TRUE(quillet::starts_at_root(pattern)) << U(pattern);
  }
  // A leading space, a digit before the colon, a relative or dotted start, or an empty pattern is
  // not a root.
  for (const text pattern : {u"", u"a.cfg", u"*.cfg", u"conf/*.cfg", u"conf\\a.cfg", u"./a.cfg", u"../a.cfg",
                             u" /a.cfg", u"1:a.cfg", u":/a"}) {
    EXPECT_FALSE(quillet::starts_at_root(pattern)) << U(pattern);
  }
}

class SubstSessionTest : public action_test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // P1 and P3 each reach a path with a trailing separator through a second property; SELF and
    // TWICE grow on every formatting round; LONGEST is exactly at the formatted limit and TOOLONG
    // is one character past it.
    session_ = std::make_unique<msistd::CSession>(
        OpenSession({{"P1", "[P2]"}, {"P2", "C:\\Dir\\"}, {"P3", "[P4]"}, {"P4", "/opt/Dir/"}, {"SELF", "x[SELF]"},
                     {"TWICE", "[TWICE][TWICE]"}, {"LONGEST", std::string(quillet::kLongestFormattedValue, 'a')},
                     {"TOOLONG", std::string(quillet::kLongestFormattedValue + 1, 'a')}}));
  }
  void TearDown() override {
    session_.reset();
    ActionTest::TearDown();
  }
  std::unique_ptr<msistd::CSession> session_;
};

TEST_F(SubstSessionTest, ParsesTheThreePairForms) {
  struct Case {
    text item;
    text tag;
    text value;
  };
  // "\\=" formats the value and trims it as a path, "/=" also turns backslashes into slashes, and
  // a plain "=" leaves the value unformatted; the tag is never formatted, only trimmed, an empty
  // tag is accepted, and the value after the first "\\=" may itself hold "=".
  const Case cases[] = {
      {u"T\\=[P1]", u"T", u"C:\\Dir"},       {u"T/=[P1]", u"T", u"C:/Dir"},
      {u"T\\=[P3]", u"T", u"/opt/Dir"},      {u"T=[P1]", u"T", u"[P1]"},
      {u" A = 1 ", u"A", u"1"},              {u"T\\=a=b", u"T", u"a=b"},
      {u"[P1]=v", u"[P1]", u"v"},            {u"=x", u"", u"x"},
      {u"T\\=", u"T", u"."},
  };
  for (const Case& c : cases) {
    const utils::tag_pair pair = quillet::parse_pair(c.item, *session_);
    EXPECT_EQ(U(c.tag), U(pair.tag)) << U(c.item);
    EXPECT_EQ(U(c.value), U(pair.value)) << U(c.item);
  }
}

TEST_F(SubstSessionTest, RefusesCorruptedPairsAndEndlessReferences) {
  struct Case {
    text item;
    int code;
    std::string message;  // "" = not compared
  };
  // A pair with no "=" or with two plain "=" is corrupt (code 22), and the message shows only the
  // value's length, e.g. "1=2" as "(3 characters)"; self-reference, doubling and a value already
  // past the limit all end with kErrorFormatNeverSettles.
  const Case cases[] = {{u"A", 22, "The pair \"A\" is corrupted"},
                        {u"A=1=2", 22, "The pair \"A=(3 characters)\" is corrupted"},
                        {u"T\\=[SELF]", quillet::kErrorFormatNeverSettles, ""},
                        {u"T\\=[TWICE]", quillet::kErrorFormatNeverSettles,
                         "Property references grow past 32767 characters in formatting"},
                        {u"T\\=[TOOLONG]", quillet::kErrorFormatNeverSettles,
                         "Property references grow past 32767 characters in formatting"}};
  for (const auto& [item, code, message] : cases) {
    try {
      quillet::parse_pair(item, *session_);
      ADD_FAILURE() << U(item);
    } catch (const utils::iexception& e) {
      EXPECT_EQ(code, e.code()) << U(item);
      if (!message.empty()) {
        EXPECT_EQ(message, U(e.message()));
      }
    }
  }
  // format_until_stable alone keeps the trailing backslash, since the path trimming seen above
  // comes from parse_pair; a value of exactly the limit is accepted.
  EXPECT_EQ(u"C:\\Dir\\", quillet::format_until_stable(u"[P1]", *session_));
  EXPECT_EQ(text(quillet::kLongestFormattedValue, u'a'), quillet::format_until_stable(u"[LONGEST]", *session_));
}

// The action's copy of the wrapper names its source from beside the library's
// folder in its reports, unlike the copies of the other libraries.
TEST_F(SubstSessionTest, ReportsNameTheWrapperSourceFromBesideTheLibrary) {
  msistd::CInstallHandleScope scope(session_->MsiHandle());
  // Clears the debug output so that its tail comes from this one call only.
  ClearDebug();
  // An action that does not exist makes DoAction return 1626, which produces both reports checked
  // below.
  EXPECT_EQ(session_->DoAction(u"NoSuchAction"), 1626u);
  const std::string tail = ", call: MsiDoAction( MsiHandle(), action.c_str() ), function:msistd::CSession::DoAction, "
                           "file:..\\lib\\stdInstallLib.cpp, line:706\n";
  const std::string debug = DebugText();
  // Guards the substr below, which would start at a wrapped-around position if the output were
  // shorter than the expected tail.
  ASSERT_GE(debug.size(), tail.size()) << debug;
  EXPECT_EQ(tail, debug.substr(debug.size() - tail.size()));
  EXPECT_NE(std::string::npos, InstallLogText().find("Internal call: error code: 1626 (")) << InstallLogText();
}

}  // namespace
