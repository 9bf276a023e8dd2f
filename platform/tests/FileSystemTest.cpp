#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/FolderReader.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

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
      // The literal end of a pattern, tested first, still follows the rules.
      {"0,Core", "0,CORE", true},
      {"0,Core", "x0,Core", false},
      {"*,0,Core", "0,Core", false},
      {"*?,Core", ",Core", false},
      {"*?,Core", "x,core", true},
      {"*e", "E", true},
      {"abc", "", false},
      {"", "", true},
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

TEST(FolderReaderTest, ListsEveryEntryWithItsKind) {
  testsupport::ScratchFolder scratch;
  testsupport::WriteFile(scratch / "file", "x");
  std::filesystem::create_directory(scratch.Path() / "folder");
  std::filesystem::create_symlink(scratch.Path() / "file", scratch.Path() / "link");
  ASSERT_EQ(0, ::mkfifo((scratch / "fifo").c_str(), 0600));
  std::filesystem::last_write_time(scratch.Path() / "file", std::filesystem::file_time_type{});

  using Kind = platform::FolderReader::Kind;
  platform::FolderReader reader(scratch.Path().string());
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_FALSE(reader.Missing());
  std::map<std::string, Kind> kinds;
  platform::FolderReader::Entry entry;
  while (reader.Next(&entry)) {
    EXPECT_EQ(std::strlen(entry.name), entry.length);
    platform::FolderReader::Status status;
    ASSERT_TRUE(reader.Examine(entry.name, &status)) << entry.name;
    // What the listing tells of the kind agrees with a look at the entry.
    if (entry.kind != Kind::Unknown) {
      EXPECT_EQ(status.kind, entry.kind) << entry.name;
    }
    kinds[entry.name] = status.kind;
  }
  EXPECT_EQ((std::map<std::string, Kind>{
                {"fifo", Kind::Other}, {"file", Kind::Regular}, {"folder", Kind::Directory}, {"link", Kind::Other}}),
            kinds);

  platform::FolderReader::Status status;
  ASSERT_TRUE(reader.Examine("file", &status));
  std::int64_t lastWrite = 0;
  ASSERT_TRUE(platform::LastWriteTime(scratch / "file", &lastWrite));
  EXPECT_EQ(lastWrite, status.lastWriteNs);
  EXPECT_FALSE(reader.Examine("gone", &status));
}

// File times reach from before 1900 to past 2262 (ext4 keeps them up to 2446),
// beyond what nanoseconds in 64 bits can count: such times must still keep
// their order, not wrap round to before 1970.
TEST(FolderReaderTest, KeepsTheOrderOfFileTimesOutsideTheNanosecondRange) {
  testsupport::ScratchFolder scratch;
  const std::pair<const char*, std::int64_t> files[] = {
      {"1910", -1893456000LL}, {"now", 1797300000LL}, {"2200", 7258118400LL}, {"2300", 10413792000LL}};
  for (const auto& file : files) {
    testsupport::WriteFile(scratch / file.first, "x");
    const struct timespec times[2] = {{file.second, 0}, {file.second, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (scratch / file.first).c_str(), times, 0));
    struct stat st;
    ASSERT_EQ(0, ::stat((scratch / file.first).c_str(), &st));
    if (st.st_mtim.tv_sec != file.second) GTEST_SKIP() << "the file system cannot keep the time of " << file.first;
  }
  platform::FolderReader reader(scratch.Path().string());
  std::int64_t earlier = INT64_MIN;
  for (const auto& file : files) {
    platform::FolderReader::Status status;
    ASSERT_TRUE(reader.Examine(file.first, &status));
    std::int64_t lastWrite = 0;
    ASSERT_TRUE(platform::LastWriteTime(scratch / file.first, &lastWrite));
    EXPECT_EQ(lastWrite, status.lastWriteNs) << file.first;
    EXPECT_GT(lastWrite, earlier) << file.first;
    earlier = lastWrite;
  }
}

// A time in nanoseconds goes back to the same file time, also before 1970,
// where the nanoseconds of a file time still count up from its second.
TEST(FileSystemTest, FileTimesGoToNanosecondsAndBack) {
  const struct {
    std::int64_t nanoseconds;
    std::int64_t seconds;
    long nanosecondsOfSecond;
  } cases[] = {
      {0, 0, 0},
      {1797300000123456789LL, 1797300000, 123456789},
      {-1, -1, 999999999},
      {-1893456000000000000LL, -1893456000, 0},
  };
  for (const auto& c : cases) {
    const struct timespec time = platform::FileTimeOfNanoseconds(c.nanoseconds);
    EXPECT_EQ(time.tv_sec, c.seconds) << c.nanoseconds;
    EXPECT_EQ(time.tv_nsec, c.nanosecondsOfSecond) << c.nanoseconds;
    EXPECT_EQ(platform::FileTimeNanoseconds(time), c.nanoseconds);
  }
}

TEST(FolderReaderTest, TellsAMissingFolderFromAnUnreadableOne) {
  testsupport::ScratchFolder scratch;
  testsupport::WriteFile(scratch / "file", "x");
  for (const std::string& path : {scratch / "missing", scratch / "file"}) {
    platform::FolderReader reader(path);
    EXPECT_FALSE(reader.IsOpen()) << path;
    EXPECT_TRUE(reader.Missing()) << path;
    platform::FolderReader::Entry entry;
    EXPECT_FALSE(reader.Next(&entry));
  }
  // The superuser reads every folder: its check gives up its rights.
  std::filesystem::create_directory(scratch.Path() / "closed");
  testsupport::GiveToUnprivilegedUser(scratch / "closed");
  ::chmod((scratch / "closed").c_str(), 0);
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(scratch / "closed");
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] {
    platform::FolderReader closed(scratch / "closed");
    return !closed.IsOpen() && !closed.Missing();
  }));
  ::chmod((scratch / "closed").c_str(), 0700);
}

// Absent only when the system says nothing stands there; a path that cannot
// be examined is not.
TEST(IsAbsentTest, OnlyWhatTheSystemReportsMissingIsAbsent) {
  testsupport::ScratchFolder scratch;
  testsupport::WriteFile(scratch / "file", "x");
  std::filesystem::create_directory(scratch.Path() / "folder");
  std::filesystem::create_symlink("nowhere", scratch.Path() / "dangling");
  std::filesystem::create_symlink("loop", scratch.Path() / "loop");
  const std::pair<std::string, bool> cases[] = {
      {scratch / "missing", true},
      {scratch / "missing/below", true},
      {scratch / "file/below", true},  // a file is no folder: nothing can stand below it
      {"", true},
      {scratch / "file", false},
      {scratch / "folder", false},
      {scratch / "dangling", false},  // the link itself stands there
      {scratch / "loop/below", false},  // too many links: unknown
      {scratch / std::string(NAME_MAX + 1, 'n'), false},  // a name too long: unknown
  };
  for (const auto& [path, absent] : cases) EXPECT_EQ(absent, platform::IsAbsent(path)) << path;
  // A folder that may not be searched hides what stands in it.
  std::filesystem::create_directory(scratch.Path() / "closed");
  testsupport::WriteFile(scratch / "closed/file", "x");
  testsupport::GiveToUnprivilegedUser(scratch / "closed");
  ::chmod((scratch / "closed").c_str(), 0);
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(scratch / "closed");
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] { return !platform::IsAbsent(scratch / "closed/file"); }));
  ::chmod((scratch / "closed").c_str(), 0700);
}

TEST(ListDirectoryTest, MatchesThePatternAndReportsKindAndTime) {
  testsupport::ScratchFolder scratch;
  testsupport::WriteFile(scratch / "1,0,Gui,0,Core", "x");
  testsupport::WriteFile(scratch / "2,0,Gui,0,Other", "x");
  std::filesystem::create_directory(scratch.Path() / "3,0,Gui,0,core");
  const auto entries = platform::ListDirectory(scratch.Path().string(), "*,*,*,0,Core");
  std::map<std::string, bool> regular;
  for (const auto& entry : entries) {
    regular[entry.name] = entry.isRegularFile;
    EXPECT_EQ(!entry.isRegularFile, entry.isDirectory) << entry.name;
    EXPECT_GT(entry.lastWriteNs, 0) << entry.name;
  }
  EXPECT_EQ((std::map<std::string, bool>{{"1,0,Gui,0,Core", true}, {"3,0,Gui,0,core", false}}), regular);
  EXPECT_TRUE(platform::ListDirectory(scratch / "missing", "*").empty());
}

// One file reached by names that differ as text has one identity; a file
// replaced under its name is another file, as is a link itself.
TEST(FileIdentityTest, NamesOneFileWhateverNameReachesIt) {
  testsupport::ScratchFolder scratch;
  std::filesystem::create_directory(scratch.Path() / "conf");
  testsupport::WriteFile(scratch / "conf/a.cfg", "x");
  std::filesystem::create_directory_symlink(scratch.Path() / "conf", scratch.Path() / "linked");
  std::filesystem::create_hard_link(scratch.Path() / "conf/a.cfg", scratch.Path() / "conf/second.cfg");
  std::filesystem::create_symlink(scratch.Path() / "conf/a.cfg", scratch.Path() / "conf/link.cfg");

  platform::FileIdentity original;
  ASSERT_TRUE(platform::IdentityOf(scratch / "conf/a.cfg", &original));
  for (const char* same : {"linked/a.cfg", "conf/../conf/a.cfg", "conf/second.cfg"}) {
    platform::FileIdentity identity;
    ASSERT_TRUE(platform::IdentityOf(scratch / same, &identity)) << same;
    EXPECT_EQ(original, identity) << same;
    EXPECT_TRUE(platform::SameFile(scratch / "conf/a.cfg", scratch / same)) << same;
  }
  platform::FileIdentity link;
  ASSERT_TRUE(platform::IdentityOf(scratch / "conf/link.cfg", &link));
  EXPECT_FALSE(link == original);

  testsupport::WriteFile(scratch / "conf/new.cfg", "y");
  ASSERT_TRUE(platform::RenameFile(scratch / "conf/new.cfg", scratch / "conf/a.cfg"));
  platform::FileIdentity replaced;
  ASSERT_TRUE(platform::IdentityOf(scratch / "linked/a.cfg", &replaced));
  EXPECT_FALSE(replaced == original);
  EXPECT_FALSE(platform::SameFile(scratch / "conf/a.cfg", scratch / "conf/second.cfg"));

  platform::FileIdentity untouched = replaced;
  EXPECT_FALSE(platform::IdentityOf(scratch / "conf/missing.cfg", &untouched));
  EXPECT_FALSE(platform::IdentityOf("", &untouched));
  EXPECT_EQ(replaced, untouched);
}

TEST(AppendToFileTest, AppendsCreatesAndStopsAtTheLimit) {
  testsupport::ScratchFolder scratch;
  const std::string file = scratch / "log";
  using platform::AppendResult;
  EXPECT_EQ(AppendResult::Appended, platform::AppendToFile(file, "abc", 0));  // created
  EXPECT_EQ(AppendResult::Appended, platform::AppendToFile(file, "de", 5));   // 3 bytes, below the limit
  EXPECT_EQ(AppendResult::Full, platform::AppendToFile(file, "f", 5));        // 5 bytes reached it
  EXPECT_EQ(AppendResult::Appended, platform::AppendToFile(file, "f", 0));    // no limit
  EXPECT_EQ("abcdef", testsupport::ReadFile(file));
  EXPECT_EQ(AppendResult::CannotOpen, platform::AppendToFile(scratch / "missing/log", "x", 0));
  EXPECT_EQ(AppendResult::CannotOpen, platform::AppendToFile("", "x", 0));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "missing"));
}

TEST(ReadWholeFileTest, ReadsToTheEndAndReportsEveryFailure) {
  testsupport::ScratchFolder scratch;
  std::string large(200000, 'x');
  large[0] = '\0';  // bytes, not text
  large.back() = 'z';
  testsupport::WriteFile(scratch / "large", large);
  testsupport::WriteFile(scratch / "empty", "");
  std::string content = "old";
  EXPECT_TRUE(platform::ReadWholeFile(scratch / "large", &content));
  EXPECT_EQ(large, content);
  EXPECT_TRUE(platform::ReadWholeFile(scratch / "empty", &content));
  EXPECT_EQ("", content);
  EXPECT_FALSE(platform::ReadWholeFile(scratch / "missing", &content));
  EXPECT_FALSE(platform::ReadWholeFile(scratch.Path().string(), &content));  // a folder
  // A file that opens but whose read fails (as on a damaged disk) is a
  // failure, not an empty file: reading this process's memory at offset 0
  // fails with an I/O error.
  ASSERT_TRUE(platform::IsRegularFile("/proc/self/mem"));
  EXPECT_FALSE(platform::ReadWholeFile("/proc/self/mem", &content));
}

}  // namespace
