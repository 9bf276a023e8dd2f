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
  EXPECT_EQ("\"/tmp/x.msi\"", platform::QuoteCommandLineArgument("/tmp/x.msi", true));
  EXPECT_EQ("\"C:\\pkgs\\\\\"", platform::QuoteCommandLineArgument("C:\\pkgs\\", true));
}

}  // namespace
