// Sessions: properties and their length protocol, formatting, messages and
// the UI level, run modes and target paths.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "InstallerTestSupport.h"

namespace installer_test {
namespace {

// Product code given to BuildSamplePackage; ProductCode is compared against it, and
// WideFormsOpenAndFormat spells the same text out to show that opening the package does not make
// the product known.
const char* const kProduct = "{6A3B1C2D-0002-4A5B-8C9D-0E1F2A3B4C5D}";

// Each test gets a freshly built sample package and at most one open session in session_. Get
// needs Open to have run first. Format reads properties only when a session is passed to it
// explicitly.
class SessionTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    package_ = BuildSamplePackage("session.msi", kProduct, "Session Product", "2.0");
    // An empty path means the build failed; ASSERT_FALSE ends the test here, before any Open call
    // tries to use it.
    ASSERT_FALSE(package_.empty());
  }
  void TearDown() override {
    // The session is closed only if one is open. A test that closes it itself must reset session_
    // to 0, as UserMessagesAreAnsweredByTheUiLevel does. Otherwise this second close returns
    // ERROR_INVALID_HANDLE and fails the check.
    if (session_) {
      EXPECT_EQ(MsiCloseHandle(session_), ERROR_SUCCESS);
    }
    // The base teardown runs last, after the session handle is gone.
    InstallerTest::TearDown();
  }
  MSIHANDLE Open() {
    // A failed open is only EXPECTed, so the test goes on and later calls see whatever session_
    // held before.
    EXPECT_EQ(MsiOpenPackageA(package_.c_str(), &session_), ERROR_SUCCESS);
    return session_;
  }
  // Reads a property through a 512-byte buffer; longer values do not fit here.
  std::string Get(const char* name) {
    char buffer[512];
    DWORD length = sizeof buffer;
    EXPECT_EQ(MsiGetPropertyA(session_, name, buffer, &length), ERROR_SUCCESS);
    // On success length is the value's length without the terminator, so exactly that many bytes
    // are kept; an unset name gives length 0 and "".
    return std::string(buffer, length);
  }
  // Formats templ with the given texts as fields 1 to n, using the two-call length protocol. A
  // session of 0 formats without a session, so property references stay as written.
  std::string Format(const char* templ, const std::vector<const char*>& fields = {}, MSIHANDLE session = 0) {
    MSIHANDLE record = MsiCreateRecord(static_cast<UINT>(fields.size()));
    // With no template, field 0 stays null and the result is the field listing (see
    // EmptyTemplateGivesListing).
    if (templ) MsiRecordSetStringA(record, 0, templ);
    for (UINT i = 0; i < fields.size(); ++i) MsiRecordSetStringA(record, i + 1, fields[i]);
    // First call: size 0 asks only for the length, and ERROR_MORE_DATA is expected even when the
    // result is empty.
    DWORD length = 0;
    char empty[1] = {0};
    EXPECT_EQ(MsiFormatRecordA(session, record, empty, &length), length ? ERROR_MORE_DATA : ERROR_MORE_DATA);
    // Room for the reported length plus a terminator; "Session Product" reports 15, so 16 bytes
    // are given.
    std::string text(length + 1, '\0');
    DWORD size = length + 1;
    EXPECT_EQ(MsiFormatRecordA(session, record, &text[0], &size), ERROR_SUCCESS);
    EXPECT_EQ(size, length);
    // The terminator slot is dropped by size, not by strlen, so an embedded '\0' from [~] survives
    // (NullCharacter).
    text.resize(size);
    MsiCloseHandle(record);
    return text;
  }

  std::string package_;
  // 0 means no session is open, which TearDown relies on.
  MSIHANDLE session_ = 0;
};

TEST_F(SessionTest, PropertiesComeFromThePropertyTableAndAreCaseSensitive) {
  Open();
  EXPECT_EQ(Get("ProductName"), "Session Product");
  EXPECT_EQ(Get("ProductCode"), kProduct);
  EXPECT_EQ(Get("lowercase"), "small");
  EXPECT_EQ(Get("LOWERCASE"), "BIG");
  // "LowerCase" matches neither "lowercase" nor "LOWERCASE", so lookup is exact in case, not
  // merely upper- or lower-folded.
  EXPECT_EQ(Get("LowerCase"), "");
  EXPECT_EQ(Get("NOT_SET"), "");
  EXPECT_EQ(Get("UILevel"), "2");  // the fixture set no UI
}

TEST_F(SessionTest, SettingAnEmptyValueDeletesTheProperty) {
  Open();
  EXPECT_EQ(MsiSetPropertyA(session_, "NEWPROP", "value"), ERROR_SUCCESS);
  EXPECT_EQ(Get("NEWPROP"), "value");
  EXPECT_EQ(MsiSetPropertyA(session_, "NEWPROP", ""), ERROR_SUCCESS);
  DWORD length = 0;
  // A null buffer is a pure length query and succeeds, unlike an empty buffer of size 0, which
  // gives ERROR_MORE_DATA in the next test.
  EXPECT_EQ(MsiGetPropertyA(session_, "NEWPROP", nullptr, &length), ERROR_SUCCESS);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(MsiSetPropertyA(session_, "ProductName", nullptr), ERROR_SUCCESS);  // null deletes as well
  EXPECT_EQ(Get("ProductName"), "");
  EXPECT_EQ(Format("[ProductName]", {}, session_), "");
  // An empty or null name is a parameter error; handle 0 is an invalid handle, checked before the
  // name.
  EXPECT_EQ(MsiSetPropertyA(session_, "", "x"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiSetPropertyA(session_, nullptr, "x"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiSetPropertyA(0, "A", "x"), ERROR_INVALID_HANDLE);
}

TEST_F(SessionTest, GetPropertyFollowsTheTwoCallLengthProtocol) {
  Open();
  // First call: an empty text and a size of 0 give 234 and the length.
  DWORD length = 0;
  // The '!' canary shows that size 0 writes nothing, not even a terminator.
  char empty[1] = {'!'};
  EXPECT_EQ(MsiGetPropertyA(session_, "ProductName", empty, &length), ERROR_MORE_DATA);
  EXPECT_EQ(length, std::strlen("Session Product"));
  EXPECT_EQ(empty[0], '!');  // nothing written into a buffer of size 0
  // Second call: length + 1 fits exactly.
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  // 15 characters plus the terminator: 16.
  DWORD size = length + 1;
  EXPECT_EQ(MsiGetPropertyA(session_, "ProductName", buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, length);
  EXPECT_STREQ(buffer, "Session Product");
  // Byte 16, the first past the given size, must keep its '#'.
  EXPECT_EQ(buffer[length + 1], '#');
  // One too small: truncated, terminated, 234, nothing past the size.
  std::memset(buffer, '#', sizeof buffer);
  // Size 15 leaves room for 14 characters and a terminator; the call returns 234 and reports the
  // full length 15 again.
  size = length;
  EXPECT_EQ(MsiGetPropertyA(session_, "ProductName", buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, length);
  EXPECT_EQ(std::string(buffer), std::string("Session Product").substr(0, length - 1));
  // Byte 15, just past the given size, is untouched.
  EXPECT_EQ(buffer[length], '#');
  // A buffer without a length is refused.
  EXPECT_EQ(MsiGetPropertyA(session_, "ProductName", buffer, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(SessionTest, WidePropertiesRoundTrip) {
  Open();
  // The value has seven characters, but the last needs two UTF-16 units, so its length is 8 units.
  EXPECT_EQ(MsiSetPropertyW(session_, u"WIDE", u"gr\u00fc\u00dfe \U0001F600"), ERROR_SUCCESS);
  DWORD length = 0;
  char16_t empty[1] = {0};
  EXPECT_EQ(MsiGetPropertyW(session_, u"WIDE", empty, &length), ERROR_MORE_DATA);
  EXPECT_EQ(length, 8u);  // the emoji takes two UTF-16 units
  char16_t buffer[16];
  DWORD size = length + 1;
  EXPECT_EQ(MsiGetPropertyW(session_, u"WIDE", buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), u"gr\u00fc\u00dfe \U0001F600");
  // Size 8 leaves room for 7 units. The first 6 units fit, but the pair would need units 7 and 8.
  // So the whole pair is dropped rather than split, and 6 units are written.
  size = 8;  // would cut the surrogate pair: it is left out whole
  EXPECT_EQ(MsiGetPropertyW(session_, u"WIDE", buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(std::u16string(buffer), u"gr\u00fc\u00dfe ");
  // The 8-bit getter returns the same value as UTF-8.
  EXPECT_EQ(Get("WIDE"), "gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
}

struct FormatCase {
  // Becomes the test's name through the lambda that ends the instantiation, so each must be unique
  // and usable as an identifier.
  const char* name;
  const char* templ;  // null: no template
  // Set as fields 1 to n of the record.
  std::vector<const char*> fields;
  std::string expected;
};

class SessionFormat : public SessionTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SessionFormat, FormatsAsDocumented) {
  Open();
  // Bracketed holds a reference, to show that inserted values are not formatted again. POINTER and
  // POINTER2 form a chain: [POINTER2] gives "POINTER", then "ProductName", then the product name.
  MsiSetPropertyA(session_, "Bracketed", "[ProductName]");
  // Setting "" deletes the property, so EMPTYISH stays unset.
  MsiSetPropertyA(session_, "EMPTYISH", "");
  MsiSetPropertyA(session_, "POINTER", "ProductName");
  MsiSetPropertyA(session_, "POINTER2", "POINTER");
  // Environment variables are process-wide and set on every run. QM_FORMAT_UNSET is removed so the
  // unset cases do not depend on the caller's environment.
  setenv("QM_FORMAT_TEST", "from-env", 1);
  unsetenv("QM_FORMAT_UNSET");
  setenv("QM_FORMAT_EMPTY", "", 1);
  const FormatCase& c = GetParam();
  EXPECT_EQ(Format(c.templ, c.fields, session_), c.expected);
}

// The rows give the group rule. A {} group is dropped whole when any reference in it yields
// nothing: unknown property, null or empty field, or unset or empty variable. It loses its braces
// when every reference yields text, and is kept as written when it holds no reference. An escape
// [\x] keeps only its first character.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFormat,
    ::testing::Values(
        FormatCase{"Property", "Name: [ProductName]", {}, "Name: Session Product"},
        FormatCase{"UnknownProperty", "<[NOPE]>", {}, "<>"},
        FormatCase{"CaseMatters", "[productname]", {}, ""},
        FormatCase{"Field", "a=[1] b=[2]", {"one", "two"}, "a=one b=two"},
        FormatCase{"MissingField", "x[3]y", {"one"}, "xy"},
        FormatCase{"Escape", "[\\[]ProductName[\\]]", {}, "[ProductName]"},
        FormatCase{"EscapeKeepsOnlyItsFirstCharacter", "<[\\abc]>", {}, "<a>"},
        FormatCase{"EscapedBracketsAroundAReference", "[\\[][ProductName][\\]]", {}, "[Session Product]"},
        // The one character kept is a whole character, whatever its length in UTF-8.
        FormatCase{"EscapeOfATwoByteCharacter", "<[\\\xC3\xA9]>", {}, "<\xC3\xA9>"},
        FormatCase{"EscapeOfAThreeByteCharacterDropsTheRest", "<[\\\xE2\x82\xACuro]>", {}, "<\xE2\x82\xAC>"},
        FormatCase{"EscapeOfAFourByteCharacter", "<[\\\xF0\x9F\x98\x80]>", {}, "<\xF0\x9F\x98\x80>"},
        FormatCase{"EscapeOfACharacterInAGroup", "{<[\\\xC3\x89]>}", {}, "<\xC3\x89>"},
        FormatCase{"EscapeOfAStrayByte", "<[\\\xA9\xA9]>", {}, "<\xA9>"},
        FormatCase{"NullCharacter", "a[~]b", {}, std::string("a\0b", 3)},
        FormatCase{"Environment", "[%QM_FORMAT_TEST]", {}, "from-env"},
        FormatCase{"EnvironmentUnset", "<[%QM_FORMAT_UNSET]>", {}, "<>"},
        FormatCase{"EnvironmentNameInAnyCase", "[%qm_Format_Test]", {}, "from-env"},
        FormatCase{"EnvironmentNameInAnyCaseInAGroup", "{<[%Qm_Format_Test]>}", {}, "<from-env>"},
        FormatCase{"NestedBrackets", "[[POINTER]]", {}, "Session Product"},
        FormatCase{"ThreeLevels", "[[[POINTER2]]]", {}, "Session Product"},
        FormatCase{"NestedNameMissing", "<[[NOPE]]>", {}, "<>"},
        FormatCase{"FieldThenProperty", "[1]", {"[ProductName]"}, "Session Product"},
        FormatCase{"FieldNamesTheProperty", "[[1]]", {"ProductName"}, "Session Product"},
        FormatCase{"GroupKept", "{Name: [ProductName]}", {}, "Name: Session Product"},
        FormatCase{"GroupDropped", "a{ [NOPE] gone}b", {}, "ab"},
        FormatCase{"GroupWithOneOfTwoMissing", "a{[ProductName] [NOPE]}b", {}, "ab"},
        FormatCase{"GroupWithNullField", "a{ [2]}b", {"one"}, "ab"},
        FormatCase{"GroupWithEmptyField", "a{x[1]y}b", {""}, "ab"},
        FormatCase{"GroupWithField", "a{ [1]}b", {"one"}, "a oneb"},
        FormatCase{"FieldInAGroupIsNotFormattedAgain", "{[1]}", {"[ProductName]"}, "[ProductName]"},
        FormatCase{"GroupWithoutReference", "{plain}", {}, "{plain}"},
        FormatCase{"BracesWithoutAnyBracket", "{{x}} }{ {y", {"field"}, "{{x}} }{ {y"},
        FormatCase{"NestedGroupDropsAlone", "{x{[NOPE]}y[ProductName]}", {}, "xySession Product"},
        FormatCase{"GroupWithUnsetEnvironment", "a{[%QM_FORMAT_UNSET]}b", {}, "ab"},
        FormatCase{"GroupWithEmptyEnvironment", "a{x[%QM_FORMAT_EMPTY]y}b", {}, "ab"},
        FormatCase{"InsertedValueNotFormattedAgain", "[Bracketed]", {}, "[ProductName]"},
        FormatCase{"UnclosedBracket", "a[b", {}, "a[b"},
        FormatCase{"UnclosedEscapes", "[\\a[\\b{[\\c", {}, "[\\a[\\b{[\\c"},
        FormatCase{"EscapeClosedByTheLastBracket", "[\\a[\\b]c", {}, "ac"},
        FormatCase{"ClosedEscapeAfterAnUnclosedOne", "<[\\x]>[\\a", {}, "<x>[\\a"},
        FormatCase{"UnclosedBracketAroundAReference", "a[b[ProductName]", {}, "a[bSession Product"},
        FormatCase{"UnpairedClosers", "a]b}c", {}, "a]b}c"},
        FormatCase{"UnclosedGroup", "{a [ProductName]", {}, "{a Session Product"},
        FormatCase{"EmptyBrackets", "a[]b", {}, "a[]b"},
        FormatCase{"FolderFromTheDirectoryTable", "[TARGETDIR]", {}, "/"},
        FormatCase{"EmptyTemplateGivesListing", nullptr, {"x", "y"}, "1: x 2: y "},
        FormatCase{"ListingLeavesOutEmptyFields", nullptr, {"x", "", "z"}, "1: x 3: z "},
        FormatCase{"Empty", "", {}, ""}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Deep nesting is read with a stack of its own: no call per level, no copy of
// the text per level.
TEST_F(SessionTest, DeeplyNestedTextIsFormattedWithoutRecursion) {
  Open();
  // Each shape is formatted at both depths.
  for (const std::size_t depth : {std::size_t(30000), std::size_t(120000)}) {
    const std::string groups = std::string(depth, '{') + "[ProductName]" + std::string(depth, '}');
    EXPECT_EQ(Format(groups.c_str(), {}, session_), "Session Product");
    const std::string plain = std::string(depth, '{') + "x" + std::string(depth, '}');
    EXPECT_EQ(Format(plain.c_str(), {}, session_), plain);
    const std::string dropped = "a" + std::string(depth, '{') + "[NOPE]" + std::string(depth, '}') + "b";
    EXPECT_EQ(Format(dropped.c_str(), {}, session_), "ab");
    // The innermost [ProductName] yields "Session Product". That text is then looked up as a name,
    // finds nothing and yields "", so every outer level is blank, as in NestedNameMissing.
    const std::string brackets = std::string(depth, '[') + "ProductName" + std::string(depth, ']');
    EXPECT_EQ(Format(brackets.c_str(), {}, session_), "");
    // Openers without closers are copied as written.
    const std::string unclosed = std::string(depth, '[') + std::string(depth, '{');
    EXPECT_EQ(Format(unclosed.c_str(), {}, session_), unclosed);
    // Without a session the outer brackets stay as written around the field.
    const std::string kept = std::string(depth, '[') + "[1]" + std::string(depth, ']');
    EXPECT_EQ(Format(kept.c_str(), {"f"}), std::string(depth, '[') + "f" + std::string(depth, ']'));
  }
  // A reference too long to name anything: blank with a session, as written without.
  const std::string longName = "<[" + std::string(2000, 'A') + "]>";
  EXPECT_EQ(Format(longName.c_str(), {}, session_), "<>");
  EXPECT_EQ(Format(longName.c_str(), {}), longName);
  // The longest name that is still looked up.
  const std::string longest(1024, 'L');
  // The 1024-character property is set first, so the lookup has a row to find.
  ASSERT_EQ(MsiSetPropertyA(session_, longest.c_str(), "found"), ERROR_SUCCESS);
  EXPECT_EQ(Format(("<[" + longest + "]>").c_str(), {}, session_), "<found>");
}

TEST_F(SessionTest, WideFormsOpenAndFormat) {
  const std::u16string widePath(package_.begin(), package_.end());  // the test paths are ASCII
  ASSERT_EQ(MsiOpenPackageW(widePath.c_str(), &session_), ERROR_SUCCESS);
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, u"[ProductName] \u00e9 [1]");
  MsiRecordSetStringW(record, 1, u"\u00fc");
  DWORD length = 0;
  char16_t empty[1] = {0};
  EXPECT_EQ(MsiFormatRecordW(session_, record, empty, &length), ERROR_MORE_DATA);
  // 15 for the product name, plus a space, one unit for the accented letter, a space, and one unit
  // for field 1: 19.
  EXPECT_EQ(length, 19u);
  char16_t text[32];
  length = 32;
  EXPECT_EQ(MsiFormatRecordW(session_, record, text, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"Session Product \u00e9 \u00fc");
  // Nesting, groups and escapes in the wide form.
  MsiSetPropertyW(session_, u"POINTER", u"ProductName");
  // [[POINTER]] gives the product name. The group with [NOPE] is dropped and [\{] gives "{",
  // followed by the letter and field 1. {!} has no reference and stays as written.
  MsiRecordSetStringW(record, 0, u"[[POINTER]]{ [NOPE]}[\\{]\u00e9[1]{!}");
  length = 32;
  EXPECT_EQ(MsiFormatRecordW(session_, record, text, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"Session Product{\u00e9\u00fc{!}");
  // The escape keeps one whole UTF-16 character.
  MsiRecordSetStringW(record, 0, u"<[\\\u20ac]>");
  length = 32;
  EXPECT_EQ(MsiFormatRecordW(session_, record, text, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"<\u20ac>");
  MsiCloseHandle(record);
  MSIHANDLE product = 0;
  // Opening the package does not register its product, so the product code stays unknown.
  EXPECT_EQ(MsiOpenProductW(u"{6A3B1C2D-0002-4A5B-8C9D-0E1F2A3B4C5D}", &product), ERROR_UNKNOWN_PRODUCT);
}

TEST_F(SessionTest, FormatWithoutASessionLeavesPropertiesAsWritten) {
  EXPECT_EQ(Format("[ProductName] [1]", {"f"}), "[ProductName] f");
  // Without a session, [[1]] becomes [NAME] and the group {[X]} loses its braces but keeps [X].
  // [#File] stays, and the escape still gives "[".
  EXPECT_EQ(Format("[[1]] {[X]} [#File] [\\[]", {"NAME"}), "[NAME] [X] [#File] [");
  EXPECT_EQ(Format("[\\\xC3\xA9]"), "\xC3\xA9");
  // Field 2 is null in a one-field record, so the group drops and nothing remains.
  EXPECT_EQ(Format("{a [2]}", {"f"}), "");
}

TEST_F(SessionTest, InformationMessagesGoToTheInstallLog) {
  Open();
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringA(record, 0, "(Test) product [ProductName], field [1]");
  MsiRecordSetStringA(record, 1, "value");
  // An info message returns 0 and writes the formatted text as one log line ending in '\n'.
  EXPECT_EQ(MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record), 0);
  EXPECT_EQ(InstallLog(session_), "(Test) product Session Product, field value\n");
  // Handle 0 or record 0 makes MsiProcessMessage return -1.
  EXPECT_EQ(MsiProcessMessage(0, INSTALLMESSAGE_INFO, record), -1);
  EXPECT_EQ(MsiProcessMessage(session_, INSTALLMESSAGE_INFO, 0), -1);
  MsiCloseHandle(record);
}

// The values of the properties that "MsiHiddenProperties" names never reach
// the install log, in memory or in its file, whichever way they come into a
// line; formatting for the action still gives them, and the list is read as
// it stands when the line is written.
TEST_F(SessionTest, HiddenPropertiesStayOutOfTheInstallLog) {
  const std::string logFile = Folder() + "/hidden.log";
  // Handle 0 enables the log file before the session exists, so every line of the session reaches
  // it.
  ASSERT_EQ(MsiEnableLogA(0, logFile.c_str(), 0), ERROR_SUCCESS);
  Open();
  ASSERT_EQ(MsiSetPropertyA(session_, "DBPASS", "pw-41x"), ERROR_SUCCESS);
  ASSERT_EQ(MsiSetPropertyA(session_, "DBUSER", "pw-41x-admin"), ERROR_SUCCESS);
  // Spaces and the empty entry between ";;" are skipped, and both names are still read from the
  // list.
  ASSERT_EQ(MsiSetPropertyA(session_, "MsiHiddenProperties", " DBUSER ;;DBPASS"), ERROR_SUCCESS);
  EXPECT_EQ(Format("[DBPASS]", {}, session_), "pw-41x");
  MSIHANDLE record = MsiCreateRecord(1);
  // Field 1 holds the hidden value too, and is masked in the log even though it comes from a
  // field.
  MsiRecordSetStringA(record, 0, "user [DBUSER], pass [DBPASS], field {[1]}, product [ProductName]");
  // DBUSER's value contains DBPASS's value, so any unmasked copy of either would add an
  // occurrence.
  MsiRecordSetStringA(record, 1, "pw-41x");
  EXPECT_EQ(MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record), 0);
  const auto question = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_YESNO);
  MsiRecordSetStringA(record, 0, "Use [DBPASS]?");
  EXPECT_EQ(MsiProcessMessage(session_, question, record), 0);
  // The unclosed quote makes the condition unreadable, and the logged condition text is masked as
  // well.
  EXPECT_EQ(MsiEvaluateConditionA(session_, "DBPASS = \"pw-41x"), MSICONDITION_ERROR);
  // Only DBUSER stays listed, so the next line shows DBPASS's value because the list is read at
  // write time.
  ASSERT_EQ(MsiSetPropertyA(session_, "MsiHiddenProperties", "DBUSER"), ERROR_SUCCESS);
  MsiRecordSetStringA(record, 0, "now [DBPASS]");
  EXPECT_EQ(MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record), 0);
  MsiCloseHandle(record);
  EXPECT_EQ(MsiEnableLogA(0, nullptr, 0), ERROR_SUCCESS);

  const std::string log = InstallLog(session_);
  EXPECT_EQ(log.find("pw-41x"), log.rfind("pw-41x")) << log;  // only the line after it was no longer listed
  EXPECT_NE(log.find("user **********, pass **********, field **********, product Session Product\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Warning: Use **********? (no user interface: answer 0)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Condition 'DBPASS = \"**********' cannot be read"), std::string::npos) << log;
  EXPECT_NE(log.find("now pw-41x\n"), std::string::npos) << log;
  // The file holds exactly the in-memory log.
  EXPECT_EQ(ReadFile(logFile), log);
}

TEST_F(SessionTest, UserMessagesAreAnsweredByTheUiLevel) {
  // No UI: every user message gets 0, scripted answers stay queued.
  Open();
  // With no UI the queued IDNO is not used; it stays queued for the second session.
  QmMsiQueueAnswer(IDNO);
  MSIHANDLE record = MsiCreateRecord(0);
  MsiRecordSetStringA(record, 0, "Remove [ProductName]?");
  const auto question = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_YESNO | MB_ICONWARNING);
  EXPECT_EQ(MsiProcessMessage(session_, question, record), 0);
  EXPECT_NE(InstallLog(session_).find("Warning: Remove Session Product?"), std::string::npos);
  // Closed and zeroed here so that TearDown does not close it a second time.
  MsiCloseHandle(session_);
  session_ = 0;

  // With UI: the scripted answer first, then the box's default button.
  EXPECT_EQ(MsiSetInternalUI(INSTALLUILEVEL_FULL, nullptr), INSTALLUILEVEL_NONE);
  Open();
  EXPECT_EQ(Get("UILevel"), "5");
  // The queued IDNO is used first; after that the queue is empty and the box's default button, the
  // first one (Yes), answers.
  EXPECT_EQ(MsiProcessMessage(session_, question, record), IDNO);
  EXPECT_EQ(MsiProcessMessage(session_, question, record), IDYES);
  const auto secondDefault = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_YESNO | MB_DEFBUTTON2);
  // MB_DEFBUTTON2 makes the second button, No, the default.
  EXPECT_EQ(MsiProcessMessage(session_, secondDefault, record), IDNO);
  const auto error = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_ICONERROR);
  EXPECT_EQ(MsiProcessMessage(session_, error, record), IDOK);
  EXPECT_NE(InstallLog(session_).find("Error: Remove Session Product? (answer 1)"), std::string::npos);
  MsiCloseHandle(record);
}

TEST_F(SessionTest, InternalUiReturnsThePreviousLevel) {
  // Each test starts at NONE, as the previous level returned shows.
  EXPECT_EQ(MsiSetInternalUI(INSTALLUILEVEL_BASIC, nullptr), INSTALLUILEVEL_NONE);
  EXPECT_EQ(MsiSetInternalUI(INSTALLUILEVEL_NOCHANGE, nullptr), INSTALLUILEVEL_BASIC);
  EXPECT_EQ(MsiSetInternalUI(static_cast<INSTALLUILEVEL>(9), nullptr), INSTALLUILEVEL_NOCHANGE);
  HWND window = reinterpret_cast<HWND>(1);
  // The previous window, none having been set, comes back as null.
  EXPECT_EQ(MsiSetInternalUI(INSTALLUILEVEL_NONE, &window), INSTALLUILEVEL_BASIC);
  EXPECT_EQ(window, nullptr);
}

// A level with the flags that may go with it (three of them share its low
// byte) is a valid level; a basic UI of progress only shows no message box.
struct FlaggedLevel {
  UINT level;
  // Expected text of the UILevel property; only the base level shows, without the flags.
  const char* uiLevelProperty;
  INT answer;  // to a Yes/No warning whose first button is the default
};

class SessionFlaggedLevel : public SessionTest, public ::testing::WithParamInterface<FlaggedLevel> {};

TEST_P(SessionFlaggedLevel, IsSetAndAnswersUserMessagesByItsLevel) {
  const FlaggedLevel& flagged = GetParam();
  const auto level = static_cast<INSTALLUILEVEL>(flagged.level);
  // Each row starts from NONE, and the flagged level is returned unchanged by a NOCHANGE call.
  EXPECT_EQ(MsiSetInternalUI(level, nullptr), INSTALLUILEVEL_NONE);
  EXPECT_EQ(MsiSetInternalUI(INSTALLUILEVEL_NOCHANGE, nullptr), level);
  Open();
  EXPECT_EQ(Get("UILevel"), flagged.uiLevelProperty);
  MSIHANDLE record = MsiCreateRecord(0);
  MsiRecordSetStringA(record, 0, "Remove [ProductName]?");
  const auto question = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_YESNO | MB_ICONWARNING);
  EXPECT_EQ(MsiProcessMessage(session_, question, record), flagged.answer);
  MsiCloseHandle(record);
}

// Progress-only with a basic or default level gives 0, the same as no UI; with a reduced level it
// still answers with the default Yes. NONE stays 0 whatever flags go with it.
INSTANTIATE_TEST_SUITE_P(
    Levels, SessionFlaggedLevel,
    ::testing::Values(FlaggedLevel{INSTALLUILEVEL_BASIC | INSTALLUILEVEL_HIDECANCEL, "3", IDYES},
                      FlaggedLevel{INSTALLUILEVEL_BASIC | INSTALLUILEVEL_PROGRESSONLY, "3", 0},
                      FlaggedLevel{INSTALLUILEVEL_DEFAULT | INSTALLUILEVEL_PROGRESSONLY, "3", 0},
                      FlaggedLevel{INSTALLUILEVEL_BASIC | INSTALLUILEVEL_ENDDIALOG, "3", IDYES},
                      FlaggedLevel{INSTALLUILEVEL_FULL | INSTALLUILEVEL_ENDDIALOG, "5", IDYES},
                      FlaggedLevel{INSTALLUILEVEL_REDUCED | INSTALLUILEVEL_PROGRESSONLY, "4", IDYES},
                      FlaggedLevel{INSTALLUILEVEL_NONE | INSTALLUILEVEL_SOURCERESONLY, "2", 0},
                      FlaggedLevel{INSTALLUILEVEL_NONE | INSTALLUILEVEL_UACONLY, "2", 0}));

TEST_F(SessionTest, RunModes) {
  Open();
  EXPECT_FALSE(MsiGetMode(session_, MSIRUNMODE_ROLLBACK));
  EXPECT_TRUE(MsiGetMode(session_, MSIRUNMODE_LOGENABLED));
  EXPECT_EQ(MsiSetMode(session_, MSIRUNMODE_ROLLBACK, 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(MsiSetMode(session_, MSIRUNMODE_REBOOTATEND, 1), ERROR_SUCCESS);
  EXPECT_TRUE(MsiGetMode(session_, MSIRUNMODE_REBOOTATEND));
  EXPECT_EQ(QmMsiSetRunMode(session_, MSIRUNMODE_ROLLBACK, 1), ERROR_SUCCESS);
  EXPECT_TRUE(MsiGetMode(session_, MSIRUNMODE_ROLLBACK));
  // Handle 0 reads every mode as false.
  EXPECT_FALSE(MsiGetMode(0, MSIRUNMODE_LOGENABLED));
}

TEST_F(SessionTest, TargetPathsOfDirectories) {
  Open();
  EXPECT_EQ(MsiSetTargetPathA(session_, "INSTALLDIR", "/opt/quenmark/app"), ERROR_SUCCESS);
  char path[128];
  DWORD length = sizeof path;
  EXPECT_EQ(MsiGetTargetPathA(session_, "INSTALLDIR", path, &length), ERROR_SUCCESS);
  // A trailing separator is added, and the same path is stored as the INSTALLDIR property.
  EXPECT_STREQ(path, "/opt/quenmark/app/");
  EXPECT_EQ(Get("INSTALLDIR"), "/opt/quenmark/app/");
  // A name that is not in the Directory table gives ERROR_DIRECTORY on both set and get.
  EXPECT_EQ(MsiSetTargetPathA(session_, "NOTADIR", "/tmp/x"), ERROR_DIRECTORY);
  // Relative and empty paths are refused.
  EXPECT_EQ(MsiSetTargetPathA(session_, "INSTALLDIR", "relative/path"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiSetTargetPathA(session_, "INSTALLDIR", ""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiSetTargetPathW(session_, u"INSTALLDIR", u"C:\\Program Files\\Q"), ERROR_SUCCESS);
  // A drive-letter path counts as absolute, and gets a backslash, not a slash, appended.
  EXPECT_EQ(Get("INSTALLDIR"), "C:\\Program Files\\Q\\");
  length = sizeof path;
  EXPECT_EQ(MsiGetTargetPathA(session_, "NOTADIR", path, &length), ERROR_DIRECTORY);
}

TEST_F(SessionTest, ActiveDatabaseIsTheSessionsPackage) {
  Open();
  MSIHANDLE database = MsiGetActiveDatabase(session_);
  ASSERT_NE(database, 0u);
  MSIHANDLE view = 0;
  // The view is opened before the database handle is closed, to show that it outlives that handle.
  ASSERT_EQ(MsiDatabaseOpenViewA(database, "SELECT `Name` FROM `Binary`", &view), ERROR_SUCCESS);
  // Closing the database handle does not end the session's database.
  EXPECT_EQ(MsiCloseHandle(database), ERROR_SUCCESS);
  ASSERT_EQ(MsiViewExecute(view, 0), ERROR_SUCCESS);
  int rows = 0;
  MSIHANDLE record = 0;
  while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
    ++rows;
    MsiCloseHandle(record);
  }
  // The sample package's Binary table holds two rows.
  EXPECT_EQ(rows, 2);
  MsiCloseHandle(view);
  // Handle 0 gives no database, 0, rather than an error code.
  EXPECT_EQ(MsiGetActiveDatabase(0), 0u);
}

TEST_F(SessionTest, PackagesThatCannotBeOpened) {
  MSIHANDLE session = 0;
  // A missing file is a parameter error; a file with non-package content gives
  // ERROR_INSTALL_PACKAGE_OPEN_FAILED.
  EXPECT_EQ(MsiOpenPackageA(PathIn("missing.msi").c_str(), &session), ERROR_INVALID_PARAMETER);
  std::ofstream(PathIn("garbage.msi")) << "garbage";
  EXPECT_EQ(MsiOpenPackageA(PathIn("garbage.msi").c_str(), &session), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
  // Neither failure writes a handle.
  EXPECT_EQ(session, 0u);
}

}  // namespace
}  // namespace installer_test
