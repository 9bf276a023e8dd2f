/*
 * Checks that TokenWalker yields the same fields as indexed CountedString::Token calls, for
 * edge-case texts and for a thousand-field list. Each case is run both ways against one expected
 * list, so the walker, the indexed lookup and the table all have to agree.
 */
#include "common/TokenWalker.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The fields that Token gives for n = 0, 1, 2, ... until it reports none.
std::vector<std::string> FieldsByIndex(const CountedString& text, const CountedString& separator) {
  std::vector<std::string> fields;
  CountedString field;
  // Token returns a negative value once n passes the last field; with an empty separator that
  // happens at n = 0, which is why the last two cases expect no fields at all.
  for (int n = 0; text.Token(field, separator, n) >= 0; ++n) fields.push_back(field.CStr());
  return fields;
}

std::vector<std::string> FieldsByWalk(const CountedString& text, const CountedString& separator) {
  std::vector<std::string> fields;
  CountedString field;
  TokenWalker walker(text, separator);
  while (walker.Next(field)) fields.push_back(field.CStr());
  // Once done it stays done, and the field it leaves is empty.
  EXPECT_FALSE(walker.Next(field));
  // A failed Next must also clear the field rather than leave the last field it gave in it.
  EXPECT_EQ(field.length, 0);
  return fields;
}

struct WalkCase {
  const char* text;
  const char* separator;
  std::vector<std::string> fields;
};

class TokenWalkerTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TokenWalkerTest, GivesTheFieldsTokenGivesInOrder) {
  const WalkCase& c = GetParam();
  EXPECT_EQ(FieldsByWalk(c.text, c.separator), c.fields);
  EXPECT_EQ(FieldsByIndex(c.text, c.separator), c.fields);
}

// Empty text still gives one empty field, and a trailing separator gives a trailing empty field.
// With "::" the scan resumes right after a match, so "a:::b" splits as "a" and ":b", not "a:" and
// "b".
INSTANTIATE_TEST_SUITE_P(
    Edges, TokenWalkerTest,
    ::testing::Values(WalkCase{"", ",", {""}}, WalkCase{"a", ",", {"a"}}, WalkCase{",", ",", {"", ""}},
                      WalkCase{"{A},{B}", ",", {"{A}", "{B}"}}, WalkCase{",a,,b,", ",", {"", "a", "", "b", ""}},
                      WalkCase{" a , b ", ",", {" a ", " b "}}, WalkCase{"a::b:c::", "::", {"a", "b:c", ""}},
                      WalkCase{"a:::b", "::", {"a", ":b"}}, WalkCase{"a,b", "", {}}, WalkCase{"", "", {}}));

TEST(TokenWalker, ManyFieldsComeOutInOrder) {
  std::string text;
  // Builds "0,1,...,999" so that field i must read as the number i; for example, field 517 is
  // "517".
  for (int i = 0; i < 1000; ++i) text += (i > 0 ? "," : "") + std::to_string(i);
  const CountedString list(text.c_str());
  const std::vector<std::string> fields = FieldsByWalk(list, ",");
  ASSERT_EQ(fields.size(), 1000u);
  EXPECT_EQ(fields.front(), "0");
  EXPECT_EQ(fields[517], "517");
  EXPECT_EQ(fields.back(), "999");
  EXPECT_EQ(fields, FieldsByIndex(list, ","));
}

}  // namespace
