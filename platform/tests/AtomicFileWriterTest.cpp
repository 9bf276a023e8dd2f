#include "platform/AtomicFileWriter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/DescriptorPath.h"
#include "tests/support/ScratchFolder.h"

namespace {

// What this test program flushes to disk while a FlushRecord lives: for each
// fsync, the path of the flushed file and whether the watched path then stood.
struct Flush {
  std::string path;
  bool watchedStood;
  bool operator==(const Flush& other) const { return path == other.path && watchedStood == other.watchedStood; }
};

struct FlushRecording {
  bool on = false;
  std::string watched;
  std::vector<Flush> flushes;
};

FlushRecording& Recording() {
  static FlushRecording recording;
  return recording;
}

class FlushRecord {
 public:
  explicit FlushRecord(const std::string& watched) { Recording() = FlushRecording{true, watched, {}}; }
  ~FlushRecord() { Recording() = FlushRecording{}; }
  FlushRecord(const FlushRecord&) = delete;
  FlushRecord& operator=(const FlushRecord&) = delete;
  const std::vector<Flush>& Flushes() const { return Recording().flushes; }
};

}  // namespace

// The test program's own fsync stands before the C library's, also for the
// platform library's calls; it records, then flushes.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  FlushRecording& recording = Recording();
  if (recording.on) recording.flushes.push_back({testsupport::DescriptorPath(fd), platform::PathExists(recording.watched)});
  return next(fd);
}

namespace {

class AtomicFileWriterTest : public ::testing::Test {
 protected:
  // Names in the scratch folder, the final file's among them.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : platform::ListDirectory(scratch.Path().string(), "*")) names.push_back(e.name);
    return names;
  }
  testsupport::ScratchFolder scratch;
};

TEST_F(AtomicFileWriterTest, CommitReplacesTheFileWhole) {
  std::string target = scratch / "out.bin";
  testsupport::WriteFile(target, "old content that is longer");
  platform::AtomicFileWriter writer(target);
  ASSERT_TRUE(writer.Open(nullptr));
  EXPECT_TRUE(writer.Write("new", 3, nullptr));
  EXPECT_TRUE(writer.Write(std::string("\0x", 2).data(), 2, nullptr));
  EXPECT_EQ("old content that is longer", testsupport::ReadFile(target)) << "unchanged until committed";
  EXPECT_TRUE(writer.Commit(nullptr));
  EXPECT_EQ(std::string("new\0x", 5), testsupport::ReadFile(target));
  EXPECT_EQ(std::vector<std::string>{"out.bin"}, Names());
}

// The content is flushed before the rename and the folder after it, so that
// a committed file outlives a power cut under its new name; a writer told not
// to flush flushes nothing.
// A file named without a folder is in the current one, which is flushed.
TEST_F(AtomicFileWriterTest, CommitFlushesTheFileThenTheFolderThatHoldsItsNewName) {
  const std::string folder = std::filesystem::canonical(scratch.Path()).string();
  struct CurrentFolderBack {
    const std::string before = platform::CurrentDirectory();
    ~CurrentFolderBack() { platform::ChangeDirectory(before); }
  } back;
  ASSERT_TRUE(platform::ChangeDirectory(folder));
  for (const std::string& target : {folder + "/out.bin", std::string("here.bin")}) {
    SCOPED_TRACE(target);
    const std::string name = platform::FileNameOf(target);
    platform::AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Open(nullptr));
    ASSERT_TRUE(writer.Write("new", 3, nullptr));
    const FlushRecord record(folder + "/" + name);
    ASSERT_TRUE(writer.Commit(nullptr));
    ASSERT_EQ(2u, record.Flushes().size());
    EXPECT_EQ(0u, record.Flushes()[0].path.rfind(folder + "/." + name + ".part-", 0)) << record.Flushes()[0].path;
    EXPECT_FALSE(record.Flushes()[0].watchedStood);
    EXPECT_EQ((Flush{folder, true}), record.Flushes()[1]);
  }
  platform::AtomicFileWriter::Options noFlush;
  noFlush.flushToDisk = false;
  platform::AtomicFileWriter writer(folder + "/scratch.bin", noFlush);
  ASSERT_TRUE(writer.Open(nullptr));
  const FlushRecord record(folder + "/scratch.bin");
  ASSERT_TRUE(writer.Commit(nullptr));
  EXPECT_TRUE(record.Flushes().empty());
}

// A name or path that the system takes only just: the temporary file beside
// it must fit the same limits (255 bytes a name, 4095 a path).
TEST_F(AtomicFileWriterTest, NamesAndPathsAtTheSystemsLimitsAreWritten) {
  // A folder of 3850 bytes, and in it a name that makes the path 4095 bytes long.
  std::string deep = scratch.Path().string();
  while (deep.size() + 201 + 10 < 3850) deep += "/" + std::string(200, 'd');
  deep += "/" + std::string(3850 - deep.size() - 1, 'e');
  ASSERT_TRUE(platform::CreateDirectories(deep));
  const std::string longPathName(4095 - deep.size() - 1, 'p');
  const struct {
    std::string folder;
    std::string name;
  } cases[] = {
      {scratch.Path().string(), std::string(255, 'a')},
      {scratch.Path().string(), [] {
         std::string name;
         for (int i = 0; i < 85; ++i) name += "\xe6\x97\xa5";  // 85 characters of three bytes
         return name;
       }()},
      {scratch.Path().string(), std::string(254, 'b') + "."},
      {deep, longPathName},
  };
  for (const auto& c : cases) {
    const std::string target = c.folder + "/" + c.name;
    platform::AtomicFileWriter writer(target);
    std::string error;
    ASSERT_TRUE(writer.Open(&error)) << error << " " << target.size();
    EXPECT_TRUE(writer.Write("whole", 5, nullptr));
    EXPECT_TRUE(writer.Commit(&error)) << error;
    EXPECT_EQ("whole", testsupport::ReadFile(target)) << c.name.size();
    std::vector<std::string> names;
    for (const auto& e : platform::ListDirectory(c.folder, "*"))
      if (!e.isDirectory) names.push_back(e.name);
    EXPECT_EQ(std::vector<std::string>{c.name}, names) << "nothing else beside it";
    platform::DeleteFile(target);
  }
}

TEST_F(AtomicFileWriterTest, AnUncommittedWriterLeavesNothing) {
  std::string target = scratch / "out.bin";
  {
    platform::AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Open(nullptr));
    EXPECT_TRUE(writer.Write("partial", 7, nullptr));
  }
  EXPECT_TRUE(Names().empty());
}

TEST_F(AtomicFileWriterTest, FailsInAFolderThatIsMissing) {
  platform::AtomicFileWriter writer(scratch / "missing/out.bin");
  std::string error;
  EXPECT_FALSE(writer.Open(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(writer.Write("x", 1, nullptr));
  EXPECT_FALSE(writer.Commit(nullptr));
}

TEST_F(AtomicFileWriterTest, AFailedRenameLeavesNothingBehind) {
  // A folder under the final name cannot be replaced by a file.
  std::string target = scratch / "taken";
  ASSERT_TRUE(platform::CreateDirectory(target));
  platform::AtomicFileWriter writer(target);
  ASSERT_TRUE(writer.Open(nullptr));
  EXPECT_TRUE(writer.Write("x", 1, nullptr));
  std::string error;
  EXPECT_FALSE(writer.Commit(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(std::vector<std::string>{"taken"}, Names());
  EXPECT_TRUE(platform::IsDirectory(target));
}

}  // namespace

namespace {

// A writer for files that must never replace another: private, no flush to disk.
platform::AtomicFileWriter::Options NewPrivateFile() {
  platform::AtomicFileWriter::Options options;
  options.mode = 0600;
  options.replace = false;
  options.flushToDisk = false;
  return options;
}

bool WriteNew(const std::string& path, const std::string& content, bool* taken) {
  platform::AtomicFileWriter writer(path, NewPrivateFile());
  bool ok = writer.Open(nullptr) && writer.Write(content.data(), content.size(), nullptr) && writer.Commit(nullptr);
  *taken = writer.NameTaken();
  return ok;
}

TEST(AtomicFileWriterNoReplaceTest, NeverReplacesAndLeavesNothingBehind) {
  testsupport::ScratchFolder scratch;
  bool taken = true;
  ASSERT_TRUE(WriteNew(scratch / "a,0,Core", "first", &taken));
  EXPECT_FALSE(taken);
  EXPECT_FALSE(WriteNew(scratch / "a,0,Core", "second", &taken));
  EXPECT_TRUE(taken);
  EXPECT_EQ("first", testsupport::ReadFile(scratch / "a,0,Core"));
  std::vector<std::string> names;
  for (const auto& e : platform::ListDirectory(scratch.Path().string(), "*")) names.push_back(e.name);
  EXPECT_EQ(std::vector<std::string>{"a,0,Core"}, names);
  struct stat st;
  ASSERT_EQ(0, ::stat((scratch / "a,0,Core").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_FALSE(WriteNew(scratch / "missing/x", "x", &taken));
  EXPECT_FALSE(taken);
}

}  // namespace
