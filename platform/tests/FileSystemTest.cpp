#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildcardMatchTest, FollowsWindowsRules) {
  const WildcardCase cases[] = {
      {"*", "anything", true},
      {"*", "", true},
      {"*.xml", "mediaconfig.XML", true},
      {"*.xml", "mediaconfig.xmlx", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*,*,*,0,Core", "2026,1,Gui,0,core", true},
      {"*,*,*,0,Core", "2026,1,Gui,10,Core", false},
      {"*,*,*,0,Core", "tmp.2026,1,Gui,0,Core.part", false},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(c.matches, platform::WildcardMatch(c.pattern, c.name)) << c.pattern << " vs " << c.name;
}

TEST(PathTest, JoinsAndSplits) {
  EXPECT_EQ("a/b", platform::JoinPath("a/", "/b"));
  EXPECT_EQ("/b", platform::JoinPath("/", "b"));
  EXPECT_EQ("x/y/z", platform::NativePath("x\\y\\z"));
  EXPECT_EQ("x/y", platform::DirectoryOf("x/y/z"));
  EXPECT_EQ("z", platform::FileNameOf("x/y/z"));
  EXPECT_EQ("", platform::DirectoryOf("z"));
  EXPECT_EQ("/a/c", platform::FullPath("/a/b/../c/./"));
}

}  // namespace
