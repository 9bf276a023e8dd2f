#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

TEST(SplitCommandLineTest, FollowsWindowsRules) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"setup", {"setup"}},
      {"  setup  /q  ", {"setup", "/q"}},
      {"\"C:\\Program Files\\x\\setup.exe\" /q", {"C:\\Program Files\\x\\setup.exe", "/q"}},
      // The program path keeps its backslashes, even before its closing quote.
      {"\"C:\\dir\\\" /q", {"C:\\dir\\", "/q"}},
      {"\"unterminated path", {"unterminated path"}},
      {"x a\tb", {"x", "a", "b"}},
      {"x \"a b\" c", {"x", "a b", "c"}},
      {"x a\"b c\"d", {"x", "ab cd"}},
      {"x \"\"", {"x", ""}},
      {"x \"\" \"\"", {"x", "", ""}},
      // Backslashes: literal unless they precede a double quote.
      {"x a\\b c\\\\d", {"x", "a\\b", "c\\\\d"}},
      {"x a\\\"b", {"x", "a\"b"}},
      {"x a\\\\\"b c\"", {"x", "a\\b c"}},
      {"x a\\\\\\\"b", {"x", "a\\\"b"}},
      {"x \"C:\\a b\\\\\"", {"x", "C:\\a b\\"}},
      // Two double quotes inside a quoted part give one.
      {"x \"a\"\"b\"", {"x", "a\"b"}},
      {"x \"a\"\"\" b", {"x", "a\"", "b"}},
      {"\"C:\\a b\\x.exe\" /dir \"C:\\a b\"", {"C:\\a b\\x.exe", "/dir", "C:\\a b"}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(c.args, platform::SplitCommandLine(c.line)) << "command line: " << c.line;
}

// Quoting is the inverse of splitting: every argument comes back as it was.
TEST(QuoteArgumentTest, SplittingGivesTheArgumentBack) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"/qn", "/qn"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\a b\\", "\"C:\\a b\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"no\\quote\\needed", "no\\quote\\needed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.quoted, platform::QuoteArgument(c.argument)) << c.argument;
    const std::vector<std::string> back = platform::SplitCommandLine("x " + platform::QuoteArgument(c.argument));
    ASSERT_EQ(2u, back.size()) << c.argument;
    EXPECT_EQ(c.argument, back[1]);
  }
  EXPECT_EQ("\"/tmp/x.msi\"", platform::QuoteArgument("/tmp/x.msi", true));
}

}  // namespace

namespace {

TEST(QuoteCommandLineArgumentTest, SplitGivesEveryArgumentBack) {
  const std::string arguments[] = {
      "plain", "", "a b", "tab\there", "quote\"inside", "\"", "trailing\\", "C:\\a b\\", "a\\\\\"b", "\\\\", "x\\\"",
      "C:\\Program Files\\Quenmark\\",
  };
  for (const std::string& argument : arguments) {
    std::vector<std::string> split = platform::SplitCommandLine("prog " + platform::QuoteCommandLineArgument(argument));
    EXPECT_EQ((std::vector<std::string>{"prog", argument}), split) << argument;
  }
  EXPECT_EQ("plain", platform::QuoteCommandLineArgument("plain"));
  EXPECT_EQ("\"a b\"", platform::QuoteCommandLineArgument("a b"));
  EXPECT_EQ("\"C:\\a b\\\\\"", platform::QuoteCommandLineArgument("C:\\a b\\"));
}

}  // namespace
