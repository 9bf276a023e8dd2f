/*
 * Fixes the behaviour of CountedString, a text value with a public length and a C-string view. The
 * tests cover empty sources sharing one empty text, conversion from numbers and characters, copy
 * and assign ownership, assign and append from the value's own text, and line, token, substring,
 * slice, trim and case operations. They also cover comparison and search with and without case,
 * and character access. Most tests loop over a table of cases and stream the input into each
 * failure message, so a failing row names itself. The case-insensitive checks run again under two
 * locales to show that only ASCII letters change case.
 */
#include "common/CountedString.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScopedLocale.h"

namespace {

// A function-local static empty value; the address of its text is the one every empty
// CountedString must share, so the checks compare pointers, not contents.
const char* SharedEmpty() {
  static const CountedString empty;
  return empty.CStr();
}

// Both a zero length and that shared pointer are required; an empty text in a block of its own
// fails here.
void ExpectEmpty(const CountedString& value) {
  EXPECT_EQ(0, value.length);
  EXPECT_EQ(SharedEmpty(), value.CStr()) << "an empty value must use the shared empty text";
}

// A null pointer, an empty literal, a NUL character and a copy of an empty value must all collapse
// to the shared empty text.
TEST(CountedStringTest, EmptySourcesShareTheEmptyText) {
  const char* nullText = nullptr;
  ExpectEmpty(CountedString());
  ExpectEmpty(CountedString(nullText));
  ExpectEmpty(CountedString(""));
  ExpectEmpty(CountedString('\0'));
  ExpectEmpty(CountedString(CountedString("")));
}

// INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int before negation.
// The largest 32-bit unsigned value gives 10 digits.
TEST(CountedStringTest, ConvertsNumbersAndCharacters) {
  EXPECT_STREQ("-7", CountedString(-7).CStr());
  EXPECT_STREQ("0", CountedString(0).CStr());
  EXPECT_STREQ("-2147483648", CountedString(-2147483647 - 1).CStr());
  EXPECT_STREQ("4294967295", CountedString(4294967295u).CStr());
  EXPECT_STREQ("x", CountedString('x').CStr());
  EXPECT_EQ(10, CountedString(4294967295u).length);
}

// A copy gets its own block: the pointers differ, and appending to the copy leaves the source
// unchanged.
TEST(CountedStringTest, CopiesOwnTheirText) {
  CountedString a("abc");
  CountedString b(a);
  EXPECT_NE(a.CStr(), b.CStr());
  b += "d";
  EXPECT_STREQ("abc", a.CStr());
  EXPECT_STREQ("abcd", b.CStr());
}

// Assigning an equal text keeps the existing block, self-assignment keeps the text, and assigning
// an empty value or a null pointer falls back to the shared empty text.
TEST(CountedStringTest, AssignmentKeepsAnEqualBlockAndEmptiesOnEmpty) {
  CountedString a("same");
  const char* block = a.CStr();
  a = CountedString("same");
  EXPECT_EQ(block, a.CStr());
  CountedString& self = a;
  a = self;
  EXPECT_STREQ("same", a.CStr());
  a = CountedString();
  ExpectEmpty(a);
  a = "x";
  const char* nullText = nullptr;
  a = nullText;
  ExpectEmpty(a);
}

// Handing a value a pointer into its own text must copy before freeing.
TEST(CountedStringTest, AssignFromOwnTextIsSafe) {
  // Offset 6 of "hello world" lies inside a's own block, so Assign must read the tail before it
  // releases the old text; the result has length 5.
  CountedString a("hello world");
  a.Assign(a.CStr());
  EXPECT_STREQ("hello world", a.CStr());
  a.Assign(a.CStr() + 6);
  EXPECT_STREQ("world", a.CStr());
  EXPECT_EQ(5, a.length);
}

// Without a line feed the whole text is one line, so AssignLine returns the full length. From
// offset 4 it takes "two", whose 3 characters end at the next line feed.
TEST(CountedStringTest, AssignLineFromOwnTextIsSafe) {
  CountedString a("one\ntwo\nthree");
  EXPECT_EQ(a.length, a.AssignLine(a.CStr()));
  EXPECT_STREQ("one\ntwo\nthree", a.CStr());
  EXPECT_EQ(3, a.AssignLine(a.CStr() + 4));
  EXPECT_STREQ("two", a.CStr());
}

// Appending itself doubles "ab" to 4 and then 8 characters. CStr() + 6 is the last two characters,
// so the final length is 10.
TEST(CountedStringTest, AppendOwnTextIsSafe) {
  CountedString a("ab");
  a += a;
  EXPECT_STREQ("abab", a.CStr());
  a += a.CStr();
  EXPECT_STREQ("abababab", a.CStr());
  a += a.CStr() + 6;
  EXPECT_STREQ("ababababab", a.CStr());
  EXPECT_EQ(10, a.length);
}

struct AssignLineCase {
  const char* input;
  int result;
  const char* text;
};

// Only a line feed ends the line, so the carriage return stays: "first\r\nsecond" gives 6. A
// leading line feed gives 0 and the shared empty text, and a null input gives -1 and leaves the
// old text.
TEST(CountedStringTest, AssignLineTakesTheFirstLine) {
  const AssignLineCase cases[] = {
      {"first\r\nsecond", 6, "first\r"},
      {"\nx", 0, ""},
      {"", 0, ""},
      {"no line feed", 12, "no line feed"},
      {"a\n", 1, "a"},
  };
  for (const AssignLineCase& c : cases) {
    CountedString value("previous");
    EXPECT_EQ(c.result, value.AssignLine(c.input)) << c.input;
    EXPECT_STREQ(c.text, value.CStr()) << c.input;
    if (c.result == 0) ExpectEmpty(value);
  }
  CountedString value("kept");
  EXPECT_EQ(-1, value.AssignLine(nullptr));
  EXPECT_STREQ("kept", value.CStr());
}

// An empty literal, a NUL character, a null pointer and an empty value add nothing on either side,
// and operator+ leaves its operands unchanged.
TEST(CountedStringTest, ConcatenationTreatsEmptyOperandsAsNothing) {
  const char* nullText = nullptr;
  CountedString abc("abc");
  EXPECT_STREQ("abc", (abc + "").CStr());
  EXPECT_STREQ("abc", ("" + abc).CStr());
  EXPECT_STREQ("abc", (abc + '\0').CStr());
  EXPECT_STREQ("abc", ('\0' + abc).CStr());
  EXPECT_STREQ("abc", (abc + nullText).CStr());
  EXPECT_STREQ("abc", (abc + CountedString()).CStr());
  ExpectEmpty(CountedString() + "");
  ExpectEmpty('\0' + CountedString());
  EXPECT_STREQ("abcdef", (abc + CountedString("def")).CStr());
  EXPECT_STREQ("xabc", ('x' + abc).CStr());
  EXPECT_STREQ("abcx", (abc + 'x').CStr());
  EXPECT_STREQ(">abc", (">" + abc).CStr());
  EXPECT_STREQ("abc", abc.CStr());

  CountedString grown;
  grown += nullText;
  grown += '\0';
  grown += "";
  ExpectEmpty(grown);
  grown += 'a';
  grown += "bc";
  grown += CountedString("d");
  EXPECT_STREQ("abcd", grown.CStr());
  EXPECT_EQ(4, grown.length);
}

// Comparing with a character compares against a one-character text, so "xx" differs from 'x' and
// NUL equals the empty value.
TEST(CountedStringTest, EqualityOperators) {
  const char* nullText = nullptr;
  CountedString abc("abc");
  EXPECT_TRUE(abc == abc);
  EXPECT_TRUE(abc == "abc");
  EXPECT_FALSE(abc == "ab");
  EXPECT_FALSE(abc == "abcd");
  EXPECT_TRUE(abc != "ABC");
  EXPECT_TRUE(CountedString() == nullText);
  EXPECT_TRUE(CountedString() == '\0');
  EXPECT_TRUE(CountedString("x") == 'x');
  EXPECT_FALSE(CountedString("xx") == 'x');
  EXPECT_TRUE(abc != CountedString("abd"));
}

struct CompareCase {
  const char* value;
  const char* other;
  int count;
  bool caseSensitive;
  bool result;
};

// The count limits the comparison to the first n characters, and -1 compares whole texts: "abc"
// against "abd" matches for 2 but not for 3. A count of 0 matches only when both texts are empty.
// A shorter text fails when the count reaches past it. The last row uses the same non-ASCII byte
// on both sides, so only the ASCII letter after it differs in case.
TEST(CountedStringTest, Compare) {
  const CompareCase cases[] = {
      {"", "", 0, true, true},
      {"", "", 5, false, true},
      {"", "", -1, true, true},
      {"abc", "abd", 2, true, true},
      {"abc", "abd", 3, true, false},
      {"abc", "ab", -1, true, false},
      {"ab", "abc", 3, true, false},
      {"abc", "abc", 0, true, false},
      {"ABC", "abc", -1, false, true},
      {"ABC", "abc", -1, true, false},
      {"Abcdef", "aBC", 3, false, true},
      {"abc", "", 1, true, false},
      {"\xC4x", "\xC4X", -1, false, true},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(c.result, CountedString(c.value).Compare(CountedString(c.other), c.count, c.caseSensitive))
        << "'" << c.value << "' vs '" << c.other << "' count " << c.count;
}

struct FindCase {
  const char* value;
  const char* needle;
  int from;
  bool caseSensitive;
  int result;
};

// A non-negative start finds the first match at or after it, and -1 finds the last: "bc" in
// "abcabc" gives 1 from 0, 4 from 2 and 4 from -1. An empty needle, or one longer than the text,
// gives -1.
TEST(CountedStringTest, Find) {
  const FindCase cases[] = {
      {"abcabc", "bc", 0, true, 1},
      {"abcabc", "bc", 2, true, 4},
      {"abcabc", "bc", -1, true, 4},
      {"abcabc", "bc", 6, true, -1},
      {"abc", "abc", 1, true, 0},
      {"abc", "", 0, true, -1},
      {"aaa", "aa", -1, true, 1},
      {"aXbxc", "xC", 0, false, 3},
      {"aXbxc", "xC", 0, true, -1},
      {"abc", "zz", -1, true, -1},
      {"", "a", -1, true, -1},
      {"abcd", "abcde", 0, true, -1},
  };
  for (const FindCase& c : cases)
    EXPECT_EQ(c.result, CountedString(c.value).Find(CountedString(c.needle), c.from, c.caseSensitive))
        << "'" << c.value << "' find '" << c.needle << "' from " << c.from;
}

struct FindItemCase {
  const char* value;
  const char* item;
  char separator;
  bool caseSensitive;
  int result;
};

// Searches a separator-delimited list with the separator given per row; the expected values are
// the positions FindItem reports for the first, middle and last items, with and without case.
TEST(CountedStringTest, FindItem) {
  const FindItemCase cases[] = {
      {"one,two,three", "one", ',', true, 0},
      {"one,two,three", "two", ',', true, 3},
      {"one,two,three", "three", ',', true, 7},
      {"one,two,three", "TWO", ',', false, 3},
      {"one,two,three", "TWO", ',', true, -1},
      {"a=b", "b", '=', true, 2},
      {"x;y", "y", ';', true, 1},
  };
  for (const FindItemCase& c : cases)
    EXPECT_EQ(c.result, CountedString(c.value).FindItem(CountedString(c.item), 0, c.caseSensitive, c.separator))
        << "'" << c.value << "' item '" << c.item << "'";
}

struct TokenCase {
  const char* value;
  const char* separator;
  int n;
  int result;
  const char* out;
};

// Fields are numbered from 0, and -1 selects the last. The return value is the field index, or -1
// when the field is beyond the text or the separator is empty, and in that case out is cleared
// from "stale". A trailing separator makes an empty last field, the separator may be several
// characters, and an empty text has one empty field, 0.
TEST(CountedStringTest, Token) {
  const TokenCase cases[] = {
      {"a,b,c", ",", 1, 1, "b"},
      {"a,b,c", ",", -1, 2, "c"},
      {"a,b,c", ",", 3, -1, ""},
      {"a,b,", ",", 2, 2, ""},
      {",a", ",", 0, 0, ""},
      {"x::y", "::", 0, 0, "x"},
      {"x::y", "::", 1, 1, "y"},
      {"", ",", 0, 0, ""},
      {"", ",", -1, 0, ""},
      {"abc", "", 0, -1, ""},
      {"abc", ",", 0, 0, "abc"},
  };
  for (const TokenCase& c : cases) {
    CountedString out("stale");
    EXPECT_EQ(c.result, CountedString(c.value).Token(out, CountedString(c.separator), c.n))
        << "'" << c.value << "' field " << c.n;
    EXPECT_STREQ(c.out, out.CStr()) << "'" << c.value << "' field " << c.n;
  }
}

struct SubStringCase {
  const char* value;
  int start;
  int end;
  const char* result;
};

// The end index is inclusive: [1, 3] of "hello" is "ell", and an end past the text is cut at the
// last character. A start past the end, or an end before the start, gives an empty result. The row
// [-5, -1] yields the whole five-letter text.
TEST(CountedStringTest, SubString) {
  const SubStringCase cases[] = {
      {"hello", 1, 3, "ell"},
      {"hello", -5, -1, "hello"},
      {"hello", 5, 9, ""},
      {"hello", 3, 1, ""},
      {"hello", 2, 99, "llo"},
      {"hello", 4, 4, "o"},
      {"", 0, 0, ""},
  };
  for (const SubStringCase& c : cases) {
    CountedString sub = CountedString(c.value).SubString(c.start, c.end);
    EXPECT_STREQ(c.result, sub.CStr()) << c.value << " [" << c.start << ", " << c.end << "]";
    EXPECT_EQ(static_cast<int>(std::string(c.result).size()), sub.length);
  }
}

// Unlike SubString, the end is exclusive: [1, 3) is "el" and equal bounds give an empty result.
TEST(CountedStringTest, SliceEndsBeforeItsEnd) {
  const SubStringCase cases[] = {
      {"hello", 1, 3, "el"}, {"hello", 0, 5, "hello"}, {"hello", 3, 3, ""}, {"hello", 4, 2, ""}, {"hello", 2, 99, "llo"},
  };
  for (const SubStringCase& c : cases) {
    EXPECT_STREQ(c.result, CountedString(c.value).Slice(c.start, c.end).CStr()) << c.start << ", " << c.end;
  }
}

struct TrimCase {
  const char* value;
  bool left;
  char ch;
  const char* result;
};

// With NUL as the character, blanks and tabs are trimmed; otherwise only that character is. Each
// call returns the same object, and trimming everything leaves the shared empty text.
TEST(CountedStringTest, Trims) {
  const TrimCase cases[] = {
      {" \t x ", true, '\0', "x "},
      {" \t x \t", false, '\0', " \t x"},
      {"a//", false, '/', "a"},
      {"///", false, '/', ""},
      {"///", true, '/', ""},
      {"//a/", true, '/', "a/"},
      {"abc", true, '/', "abc"},
      {"", true, '\0', ""},
  };
  for (const TrimCase& c : cases) {
    CountedString value(c.value);
    CountedString& same = c.left ? value.TrimLeft(c.ch) : value.TrimRight(c.ch);
    EXPECT_EQ(&value, &same);
    EXPECT_STREQ(c.result, value.CStr()) << "'" << c.value << "'";
    EXPECT_EQ(static_cast<int>(std::string(c.result).size()), value.length);
    if (value.length == 0) ExpectEmpty(value);
  }
}

// Trimmed works on a const value and returns a trimmed copy. It removes only blanks and tabs, so a
// line feed and a carriage return at the ends survive.
TEST(CountedStringTest, TrimmedDropsBlanksAndTabsAtBothEndsOfACopy) {
  const std::pair<const char*, const char*> cases[] = {
      {" \t a b \t ", "a b"}, {"ab", "ab"}, {" \t ", ""}, {"", ""}, {"\na\r", "\na\r"},
  };
  for (const auto& [value, result] : cases) {
    const CountedString original(value);
    const CountedString trimmed = original.Trimmed();
    EXPECT_STREQ(result, trimmed.CStr()) << "'" << value << "'";
    EXPECT_EQ(static_cast<int>(std::string(result).size()), trimmed.length);
    EXPECT_STREQ(value, original.CStr());  // the original is left as it was
    if (trimmed.length == 0) ExpectEmpty(trimmed);
  }
}

// Both mappings return 1, even for an empty value. The non-ASCII byte survives the round trip
// unchanged while the letters around it change case.
TEST(CountedStringTest, CaseMappingHandlesBytesAboveAscii) {
  CountedString value("aB\xE9z");
  EXPECT_EQ(1, value.ToUpper());
  EXPECT_EQ('A', value.CharAt(0));
  EXPECT_EQ('B', value.CharAt(1));
  EXPECT_EQ('Z', value.CharAt(3));
  EXPECT_EQ(1, value.ToLower());
  EXPECT_STREQ("ab\xE9z", value.CStr());
  CountedString empty;
  EXPECT_EQ(1, empty.ToUpper());
  ExpectEmpty(empty);
}

// The texts compared without regard to case are names and codes: only their
// ASCII letters have a case, whatever the locale the wizard runs in.
TEST(CountedStringTest, OnlyAsciiLettersHaveACaseInEveryLocale) {
  std::string missing;
  for (const char* locale : {testsupport::kTurkishLocale, testsupport::kSingleByteLocale}) {
    // A locale that is not installed is recorded and skipped; the checks still run under the other
    // locale, and the skip at the end names what was missing.
    testsupport::ScopedLocale scoped(locale);
    if (!scoped.IsSet()) {
      missing += std::string(" ") + locale;
      continue;
    }
    EXPECT_TRUE(CountedString("IA64").Compare("ia64", -1, false)) << locale;
    EXPECT_TRUE(CountedString("DvUiCommunication").Compare("DVUICOMMUNICATION", -1, false)) << locale;
    // "é" and two bytes that ISO-8859-1 reads as its first letter in the other case ("Ã©", "ã©").
    EXPECT_FALSE(CountedString("\xC3\xA9").Compare("\xE3\xA9", -1, false)) << locale;
    // "IA64" starts at index 6 of "ZR-32 IA64", after five characters and a blank.
    EXPECT_EQ(6, CountedString("ZR-32 IA64").Find("ia64", 0, false)) << locale;
    EXPECT_EQ(-1, CountedString("x\xC3\xA9").Find("\xE3\xA9", 0, false)) << locale;
    CountedString lower("FILE \xC3\x89T\xC3\x89");  // "FILE ÉTÉ"
    lower.ToLower();
    EXPECT_STREQ("file \xC3\x89t\xC3\x89", lower.CStr()) << locale;
    CountedString upper("file \xC3\xA9t\xC3\xA9");  // "file été"
    upper.ToUpper();
    EXPECT_STREQ("FILE \xC3\xA9T\xC3\xA9", upper.CStr()) << locale;
  }
  if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing;
}

// Any index outside the text, whether negative, equal to the length or past it, and any index into
// the empty value give NUL.
TEST(CountedStringTest, CharAt) {
  CountedString abc("abc");
  EXPECT_EQ('a', abc.CharAt(0));
  EXPECT_EQ('c', abc.CharAt(2));
  EXPECT_EQ('\0', abc.CharAt(3));
  EXPECT_EQ('\0', abc.CharAt(4));
  EXPECT_EQ('\0', abc.CharAt(-1));
  EXPECT_EQ('\0', CountedString().CharAt(0));
}

}  // namespace
