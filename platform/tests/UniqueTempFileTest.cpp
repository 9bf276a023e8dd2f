#include "platform/UniqueTempFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(UniqueTempFileTest, CreatesAnEmptyPrivateFileWithTheShortPrefix) {
  testsupport::ScratchFolder scratch;
  std::string name;
  ASSERT_TRUE(platform::CreateUniqueTempFile(scratch.Path().string(), "relnotes", &name));
  EXPECT_EQ(scratch.Path().string(), platform::DirectoryOf(name));
  const std::string file = platform::FileNameOf(name);
  ASSERT_EQ(11u, file.size()) << file;  // "rel" + four hexadecimal digits + ".tmp"
  EXPECT_EQ("rel", file.substr(0, 3));
  EXPECT_EQ(".tmp", file.substr(7));
  EXPECT_EQ(std::string::npos, file.substr(3, 4).find_first_not_of("0123456789ABCDEF")) << file;
  struct stat info {};
  ASSERT_EQ(0, ::lstat(name.c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(0, info.st_size);
  EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST(UniqueTempFileTest, ThePrefixGivesWholeCharacters) {
  testsupport::ScratchFolder scratch;
  struct Case {
    const char* prefix;
    const char* start;
  };
  const Case cases[] = {{"", ""}, {"ab", "ab"}, {"Übersicht", "Übe"}, {"a😀bc", "a😀b"}};
  for (const Case& c : cases) {
    std::string name;
    ASSERT_TRUE(platform::CreateUniqueTempFile(scratch.Path().string(), c.prefix, &name)) << c.prefix;
    const std::string file = platform::FileNameOf(name);
    EXPECT_EQ(file.size(), std::string(c.start).size() + 8) << file;
    EXPECT_EQ(file.substr(0, std::string(c.start).size()), c.start) << file;
  }
}

TEST(UniqueTempFileTest, NamesNeverRepeatEvenWhenFreedAgain) {
  testsupport::ScratchFolder scratch;
  std::set<std::string> names;
  for (int i = 0; i < 200; ++i) {
    std::string name;
    ASSERT_TRUE(platform::CreateUniqueTempFile(scratch.Path().string(), "", &name));
    EXPECT_TRUE(names.insert(name).second) << name;
    // Freed again at once: a later call still never hands the name out twice.
    ASSERT_TRUE(platform::DeleteFile(name));
  }
}

TEST(UniqueTempFileTest, AMissingOrUnusableFolderFails) {
  testsupport::ScratchFolder scratch;
  std::string name;
  platform::SetLastError(0);
  EXPECT_FALSE(platform::CreateUniqueTempFile(scratch / "missing", "q", &name));
  EXPECT_EQ(platform::kErrorPathNotFound, platform::LastError());

  const std::string file = scratch / "plain";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  platform::SetLastError(0);
  EXPECT_FALSE(platform::CreateUniqueTempFile(file, "q", &name));
  EXPECT_EQ(platform::kErrorDirectory, platform::LastError());
}

}  // namespace
