// The text and file helpers of the substitution action.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>

#include "actions/subst/file_finder.h"
#include "actions/subst/utils.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "tests/support/ScratchFolder.h"

namespace {

using utils::text;
using utils::text_list;

std::string U(const text& value) { return platform::Utf16ToUtf8(value); }
// Converts UTF-8 paths from the scratch folder into the UTF-16 text that the helpers take.
text W(const std::string& utf8) { return platform::Utf8ToUtf16(utf8); }

TEST(UtilsTextTest, SplitsByTheTable) {
  struct Case {
    text value;
    text delimiter;
    bool trim;
    bool skip;
    text_list pieces;
  };
  // Fields after the delimiter are trim and skip: trim strips each piece, skip drops empty pieces;
  // empty input gives one empty piece unless skip is set, a trailing delimiter gives a trailing
  // empty piece, and a delimiter may be several characters long.
  const Case cases[] = {
      {u"a; ;b", u";", true, true, {u"a", u"b"}},
      {u"a; ;b", u";", true, false, {u"a", u"", u"b"}},
      {u"a;b;", u";", false, false, {u"a", u"b", u""}},
      {u"", u";", false, false, {u""}},
      {u"", u";", false, true, {}},
      {u" x \\= y ", u"\\=", true, false, {u"x", u"y"}},
      {u"a\\=b\\=c", u"\\=", true, false, {u"a", u"b", u"c"}},
      {u"\t a \t", u";", true, false, {u"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pieces, utils::split(c.value, c.delimiter, c.trim, c.skip)) << U(c.value);
}

TEST(UtilsTextTest, TrimsJoinsAndCounts) {
  // Trimming removes tabs, carriage returns and line feeds as well as spaces, and an all-blank
  // value becomes empty.
  EXPECT_EQ(u"a b", utils::trim(u" \t\r\na b\n "));
  EXPECT_EQ(u"", utils::trim(u" \t "));
  EXPECT_EQ(u"", utils::join({}, u","));
  EXPECT_EQ(u"a,b", utils::join({u"a", u"b"}, u","));
  EXPECT_EQ(u"", utils::join_pairs({}, u"=", u"\n"));
  EXPECT_EQ(u"A=1\nB=2", utils::join_pairs({{u"A", u"1"}, {u"B", u"2"}}, u"=", u"\n"));
  EXPECT_EQ(u"0", utils::to_text(0));
  EXPECT_EQ(u"-1603", utils::to_text(-1603));
}

TEST(UtilsTextTest, SubstitutesInOnePassWithTheFirstListedTag) {
  struct Case {
    text value;
    utils::tag_pairs pairs;
    text result;
  };
  // At each position the first listed tag that matches wins, not the longest, so "AB" with A
  // listed first gives "1B"; replaced text is not scanned again, so "AA" with A to "AA" gives
  // "AAAA"; matching is case-sensitive, and an empty replacement deletes the tag.
  const Case cases[] = {
      {u"AB", {{u"A", u"1"}, {u"AB", u"2"}}, u"1B"},
      {u"AB", {{u"AB", u"2"}, {u"A", u"1"}}, u"2"},
      {u"AA", {{u"A", u"AA"}}, u"AAAA"},
      {u"@DIR@/bin and @dir@", {{u"@DIR@", u"/opt/q"}}, u"/opt/q/bin and @dir@"},
      {u"", {{u"X", u"y"}}, u""},
      {u"unchanged", {}, u"unchanged"},
      {u"x-x-x", {{u"x", u""}}, u"--"},
      // Equal tags: the first listed one counts.
      {u"AB", {{u"AB", u"1"}, {u"AB", u"2"}}, u"1"},
      // A longer tag that stops matching, then a shorter one that matches.
      {u"ABx", {{u"ABC", u"1"}, {u"AB", u"2"}}, u"2x"},
      {u"ABC", {{u"ABC", u"1"}, {u"A", u"2"}}, u"1"},
      {u"ABC", {{u"A", u"2"}, {u"ABC", u"1"}}, u"2BC"},
      // A tag that runs past the end of the text does not stand there.
      {u"xA", {{u"AB", u"1"}}, u"xA"},
      {u"caf\u00e9 \u20ac5 \U0001F600", {{u"\u20ac", u"EUR"}, {u"\U0001F600", u":)"}}, u"caf\u00e9 EUR5 :)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, utils::substitute(c.value, c.pairs)) << U(c.value);
}

// Runs call and checks the code and message it throws.
void ExpectThrows(const std::function<void()>& call, int code, const text& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected code " << code;
  } catch (const utils::iexception& e) {
    EXPECT_EQ(code, e.code()) << U(e.message());
    EXPECT_EQ(U(message), U(e.message()));
  }
}

class UtilsFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_ / name; }
  text WPath(const std::string& name) const { return W(Path(name)); }
  void Write(const std::string& name, const std::string& bytes) { testsupport::WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return testsupport::ReadFile(Path(name)); }
  // A file of the given size that takes no room on the disk.
  void Sparse(const std::string& name, std::uint64_t size) {
    std::ofstream(Path(name)).close();
    ASSERT_EQ(0, ::truncate(Path(name).c_str(), static_cast<off_t>(size)));
  }

  testsupport::ScratchFolder scratch_;
};

TEST_F(UtilsFileTest, EveryErrorCodeCarriesItsMessage) {
  Write("binary.dat", std::string("\x00\x01\x02\x03\x04\x05", 6));
  Write("latin1.txt", "caf\xE9 cr\xE8me");
  Write("readonly.txt", "original");
  // Read-only, so write_file must fail on it; the last check of the test confirms the content is
  // still unchanged.
  ASSERT_EQ(0, ::chmod(Path("readonly.txt").c_str(), 0444));
  // 0x80000000 is one byte past 0x7fffffff and gets code 12 "greater than"; 0x100000000 does not
  // fit 32 bits and gets the other code 12 message.
  Sparse("big.dat", 0x80000000ULL);
  Sparse("huge.dat", 0x100000000ULL);
  std::filesystem::create_directory(Path("folder"));
  const unsigned char bytes[] = {'x'};
  // A high surrogate with no low surrogate after it, which cannot be converted to bytes.
  const text lone_surrogate(1, char16_t(0xD800));

  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
    text message;
  };
  // The empty-tag message prints the pair with its value replaced by a length, "v" as "(1
  // characters)"; a folder fails to open exactly as a missing file does.
  const Case cases[] = {
      {"allocate too much", [] { utils::allocate<unsigned char>(SIZE_MAX); }, 1, u"allocate(): Not enough memory"},
      {"allocate nothing", [] { utils::allocate<char16_t>(0); }, 2, u"allocate(): trying to allocate zero-size block"},
      {"split", [] { utils::split(u"a;b", u"", true, true); }, 3, u"Can not split, delimiter is empty."},
      {"empty tag", [] { utils::substitute(u"text", {{u"T", u"1"}, {u"", u"v"}}); }, 5,
       u"No tag found in pair: { = (1 characters)}"},
      {"null buffer", [] { utils::detect_unicode(nullptr, 4); }, 7, u"Pointer to buffer is NULL"},
      {"binary", [&] { utils::read_text_file(WPath("binary.dat")); }, 8,
       u"The buffer is corrupted. It contains either corrupted Unicode or corrupted ASCII.)"},
      {"bytes to text", [&] { utils::read_text_file(WPath("latin1.txt")); }, 9,
       u"Can not convert Multi Byte to Unicode. Error code: 1113ERROR_NO_UNICODE_TRANSLATION"},
      {"text to bytes", [&] { utils::text_to_bytes({false, u"a" + lone_surrogate}); }, 9,
       u"Can not convert Unicode to Multi Byte. Error code: 1113ERROR_NO_UNICODE_TRANSLATION"},
      {"missing file", [&] { utils::read_file(WPath("missing.txt")); }, 10, u"Can not open file: " + WPath("missing.txt")},
      {"folder", [&] { utils::read_file(WPath("folder")); }, 10, u"Can not open file: " + WPath("folder")},
      {"2 GB", [&] { utils::read_file(WPath("big.dat")); }, 12,
       u"File size is greater than 0x7fffffff. The file: " + WPath("big.dat")},
      {"4 GB", [&] { utils::read_file(WPath("huge.dat")); }, 12,
       u"File size doesn't fit 32-bit value. The file: " + WPath("huge.dat")},
      {"read-only", [&] { utils::write_file(WPath("readonly.txt"), bytes, 1); }, 14,
       u"Can not create file: " + WPath("readonly.txt")},
      {"no folder", [&] { utils::write_file(WPath("missing/x.txt"), bytes, 1); }, 14,
       u"Can not create file: " + WPath("missing/x.txt")},
      {"no full path", [] { utils::full_long_path(u""); }, 18, u"Can not get full file path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectThrows(c.call, c.code, c.message);
  }
  EXPECT_EQ("original", Read("readonly.txt"));
}

TEST_F(UtilsFileTest, FilesAreWrittenBackInTheEncodingTheyWereReadIn) {
  struct Case {
    const char* name;
    std::string bytes;
    bool unicode;
    text content;
  };
  // UTF-16 little-endian is detected with or without a byte-order mark; either mark stays in the
  // content as U+FEFF, which is how writing back reproduces the exact bytes; an empty file counts
  // as not Unicode.
  const Case cases[] = {
      {"utf16-mark.txt", std::string("\xFF\xFEk\0=\0\xE9\0\r\0\n\0", 12), true, u"\uFEFFk=\u00E9\r\n"},
      {"utf16.txt", std::string("k\0=\0v\0\n\0", 8), true, u"k=v\n"},
      {"utf8.txt", "Gr\xC3\xBC\xC3\x9F" "e\n", false, u"Gr\u00FC\u00DFe\n"},
      {"utf8-mark.txt", "\xEF\xBB\xBFk=v\n", false, u"\uFEFFk=v\n"},
      {"empty.txt", "", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.bytes);
    const utils::text_file file = utils::read_text_file(WPath(c.name));
    EXPECT_EQ(c.unicode, file.is_unicode);
    EXPECT_EQ(U(c.content), U(file.content));
    // Overwrites the file first, so that the final comparison proves write_text_file rewrote it
    // rather than leaving it untouched.
    Write(c.name, "overwritten");
    utils::write_text_file(WPath(c.name), file);
    EXPECT_EQ(c.bytes, Read(c.name));
  }
}

TEST_F(UtilsFileTest, DetectionNeedsABuffer) {
  // A null buffer of size zero returns false, whereas size 4 with a null buffer throws code 7.
  EXPECT_FALSE(utils::detect_unicode(nullptr, 0));
  const char16_t text16[] = u"abc\r\n";
  // The size is counted in bytes: 10 bytes are the five UTF-16 characters of "abc\r\n".
  EXPECT_TRUE(utils::detect_unicode(text16, 10));
  EXPECT_FALSE(utils::detect_unicode("abc\r\n", 5));
}

TEST_F(UtilsFileTest, FullLongPathsAreAbsolute) {
  Write("a.txt", "x");
  const std::string saved = platform::CurrentDirectory();
  ASSERT_TRUE(platform::ChangeDirectory(scratch_.Path().string()));
  // Relative input is resolved against the current folder; "sub\\.." collapses even though "sub"
  // does not exist, and backslashes come back as "/".
  const text relative = utils::full_long_path(u"sub\\..\\a.txt");
  // A wildcard is kept as it is in the resolved path.
  const text pattern = utils::full_long_path(u"./*.txt");
  // Restores the current folder straight after the two calls, so the remaining checks and later
  // tests run in the original one.
  ASSERT_TRUE(platform::ChangeDirectory(saved));
  const std::string root = std::filesystem::canonical(scratch_.Path()).string();
  EXPECT_EQ(root + "/a.txt", U(relative));
  EXPECT_EQ(root + "/*.txt", U(pattern));
  // An absolute path comes back equal to the path built from the scratch folder.
  EXPECT_EQ(Path("a.txt"), U(utils::full_long_path(WPath("a.txt"))));
}

TEST_F(UtilsFileTest, TheFinderWalksEveryMatchOnce) {
  for (const char* name : {"a.cfg", "b.CFG", "c.txt"}) Write(name, "x");
  utils::file_finder finder;
  // An empty pattern leaves the finder closed, and next on a closed finder does nothing.
  finder.find_first(u"");
  EXPECT_FALSE(finder.is_open());
  finder.next();  // no search: nothing happens
  // Matching ignores case, so "b.CFG" is found by "*.cfg"; names go into a set because the order
  // of the listing is not fixed.
  finder.find_first(WPath("*.cfg"));
  std::set<std::string> names;
  while (finder.is_open()) {
    names.insert(U(finder.file_name()));
    finder.next();
  }
  EXPECT_EQ((std::set<std::string>{"a.cfg", "b.CFG"}), names);
  finder.find_first(WPath("*.xml"));
  EXPECT_FALSE(finder.is_open());
}

}  // namespace
