/*
 * Exercises MessageId's naming of message files. A name is the sending time's digits followed by
 * four comma-separated fields. PatternFor builds the wildcard pattern a receiver matches, and
 * IsSafeField decides which field texts may appear in a name. SendingTime reads the time back out
 * of a name.
 */
#include "common/MessageId.h"

#include <gtest/gtest.h>

#include "tests/support/ChannelEnds.h"

namespace {

// Builds sample times that differ only in their milliseconds.
platform::UtcTime At(int millisecond) { return testsupport::SampleTime(millisecond); }

struct IdCase {
  int millisecond;
  const char* id;
  const char* dateTime;
};

TEST(MessageIdTest, MillisecondsAreNotPadded) {
  // The milliseconds follow the 14 date-time digits without padding: 0 and 7 give 15 digits, while
  // 999 gives 17.
  const IdCase cases[] = {
      {0, "200803111402590,0,DrovanquistGUI,0,Core", "2008-03-11 14:02:59.0Z"},
      {7, "200803111402597,0,DrovanquistGUI,0,Core", "2008-03-11 14:02:59.7Z"},
      {999, "20080311140259999,0,DrovanquistGUI,0,Core", "2008-03-11 14:02:59.999Z"},
  };
  for (const IdCase& c : cases) {
    EXPECT_STREQ(c.id, MessageId::Make(At(c.millisecond), "0", "DrovanquistGUI", "0", "Core").CStr());
    EXPECT_STREQ(c.dateTime, MessageId::DateTime(At(c.millisecond)).CStr());
  }
}

TEST(MessageIdTest, PatternEndsWithReceiver) {
  EXPECT_STREQ("*,*,*,0,Core", MessageId::PatternFor("0", "Core").CStr());
}

TEST(MessageIdTest, FieldsThatCouldMoveOrMisaddressAFileAreRefused) {
  const struct {
    const char* field;
    bool safe;
  } cases[] = {
      {"Core", true},        {"0", true},         {"Drovanquist GUI", true}, {"", false},
      {"a/b", false},        {"a\\b", false},     {"..", false},             {"x..y", false},
      {"a,b", false},        {"*", false},        {"Co?e", false},           {"line\nfeed", false},
      {"tab\there", false},  {"del\x7f", false},  {"v1.0", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.safe, MessageId::IsSafeField(c.field)) << c.field;
}

TEST(MessageIdTest, SendingTimeIsReadFromTheName) {
  std::int64_t dateTime = 0;
  int ms = -1;
  // The first 14 digits are the date-time and the rest, "15", are the milliseconds. A name with
  // exactly 14 digits, or with a non-digit, fails.
  ASSERT_TRUE(MessageId::SendingTime("2008031114025915,0,GUI,0,Core", &dateTime, &ms));
  EXPECT_EQ(20080311140259LL, dateTime);
  EXPECT_EQ(15, ms);
  ASSERT_TRUE(MessageId::SendingTime("20080311140259123,0,GUI,0,Core", &dateTime, &ms));
  EXPECT_EQ(123, ms);
  EXPECT_FALSE(MessageId::SendingTime("20080311140259,0,GUI,0,Core", &dateTime, &ms));  // no milliseconds
  EXPECT_FALSE(MessageId::SendingTime("2008031114025x1,0,GUI,0,Core", &dateTime, &ms));
  EXPECT_FALSE(MessageId::SendingTime(".part-12-3", &dateTime, &ms));
}

}  // namespace
