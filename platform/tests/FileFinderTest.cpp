#include "platform/FileFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "tests/support/ScratchFolder.h"

namespace {

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(FindPatternTest, FollowsTheWindowsRulesForDotsAndWildcards) {
  const PatternCase cases[] = {
      {"*", "readme", true},
      {"*.*", "readme", true},  // "*.*" is every name, with or without a dot
      {"*.txt", "notes.TXT", true},
      {"*.txt", "notes.txt.bak", false},
      {"*.txt", "a.b.txt", true},
      {"*.", "readme", true},  // no extension
      {"*.", "readme.txt", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?", "a", true},   // "?" at the end also matches nothing
      {"a??.txt", "a.txt", true},  // and so does "?" before a dot
      {"a??.txt", "abcd.txt", false},
      {"conf?.ini", "conf1.ini", true},
      {"config.ini", "CONFIG.INI", true},
      {"config.ini", "config.ini2", false},
      {"*x*y", "axbxcy", true},
      {"data.*", "data", true},  // "." before a wildcard also matches the end
      {"data.*", "database", false},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(c.matches, platform::FindPatternMatches(c.pattern, c.name)) << c.pattern << " vs " << c.name;
}

class FileFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"one.txt", "two.TXT", "three.ini"}) std::ofstream(Path(name)) << name;
    platform::CreateDirectory(Path("sub.txt"));
  }
  std::string Path(const std::string& name) const { return scratch_.Path().string() + "/" + name; }

  std::set<std::string> FindAll(const std::string& pattern, std::set<std::string>* folders = nullptr) {
    std::set<std::string> found;
    platform::FileFinder finder;
    for (bool more = finder.First(pattern); more; more = finder.Next()) {
      found.insert(finder.Current().name);
      if (folders && finder.Current().isDirectory) folders->insert(finder.Current().name);
    }
    EXPECT_FALSE(finder.IsOpen() && finder.Next());
    return found;
  }

  testsupport::ScratchFolder scratch_;
};

TEST_F(FileFinderTest, FindsFilesAndFoldersOneAtATime) {
  std::set<std::string> folders;
  EXPECT_EQ((std::set<std::string>{"one.txt", "two.TXT", "sub.txt"}), FindAll(Path("*.txt"), &folders));
  EXPECT_EQ(std::set<std::string>{"sub.txt"}, folders);
  EXPECT_EQ((std::set<std::string>{"one.txt", "two.TXT", "sub.txt", "three.ini"}), FindAll(Path("*")));
  EXPECT_EQ(std::set<std::string>{"three.ini"}, FindAll(Path("THREE.ini")));
}

TEST_F(FileFinderTest, ReportsWhyNothingWasFound) {
  struct Case {
    std::string pattern;
    std::uint32_t error;
  };
  const Case cases[] = {
      {Path("*.xml"), platform::kErrorFileNotFound},
      {Path("missing/*.txt"), platform::kErrorPathNotFound},
      {Path("one.txt/*"), platform::kErrorPathNotFound},
      {Path(""), platform::kErrorInvalidName},  // ends with the separator
  };
  for (const Case& c : cases) {
    platform::FileFinder finder;
    platform::SetLastError(0);
    EXPECT_FALSE(finder.First(c.pattern)) << c.pattern;
    EXPECT_EQ(c.error, platform::LastError()) << c.pattern;
    EXPECT_FALSE(finder.IsOpen());
  }
}

TEST_F(FileFinderTest, EndsWithNoMoreFilesAndCanStartAgain) {
  platform::FileFinder finder;
  ASSERT_TRUE(finder.First(Path("one.*")));
  EXPECT_EQ("one.txt", finder.Current().name);
  EXPECT_FALSE(finder.Next());
  EXPECT_EQ(platform::FileFinder::kErrorNoMoreFiles, platform::LastError());
  ASSERT_TRUE(finder.First(Path("three.ini")));
  EXPECT_EQ("three.ini", finder.Current().name);
  finder.Close();
  EXPECT_FALSE(finder.Next());
  EXPECT_EQ(platform::FileFinder::kErrorNoMoreFiles, platform::LastError());
}

}  // namespace
