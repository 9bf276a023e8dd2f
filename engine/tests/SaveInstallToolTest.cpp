#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CInstallHandler.h"
#include "engine/tests/InstallHandlerFixture.h"
#include "tests/support/UnprivilegedUser.h"

namespace {

class SaveInstallToolTest : public InstallHandlerTest {
 protected:
  void SetUp() override {
    InstallHandlerTest::SetUp();
    platform::CreateDirectories(scratch / "media/tools");
    platform::CreateDirectories(scratch / "out");
  }

  // Every byte value, then a long pseudo-random run past the copy's chunk size.
  static std::string BinaryContent(std::size_t size) {
    std::string content;
    for (int i = 0; i < 256; ++i) content.push_back(static_cast<char>(i));
    unsigned state = 12345;
    while (content.size() < size) {
      state = state * 1103515245u + 12345u;
      content.push_back(static_cast<char>(state >> 16));
    }
    return content;
  }

  std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : platform::ListDirectory(folder, "*")) names.push_back(e.name);
    return names;
  }

  int Save(const std::string& command, const std::string& target) {
    return handler.saveInstallTool(MediaDirectory().c_str(), command.c_str(), target.c_str());
  }
};

TEST_F(SaveInstallToolTest, CopiesByteForByteIntoTheFolder) {
  std::string content = BinaryContent(200000);
  testsupport::WriteFile(scratch / "media/tools/new.zip", content);
  EXPECT_EQ(200000, Save("tools\\new.zip /q", scratch / "out"));
  EXPECT_EQ(content, testsupport::ReadFile(scratch / "out/new.zip"));
  EXPECT_EQ(std::vector<std::string>{"new.zip"}, NamesIn(scratch / "out"));
  EXPECT_TRUE(LogHas("CInstallHandler::saveInstallTool()-Bytes read:200000:200000"));
}

TEST_F(SaveInstallToolTest, CopiesAnEmptyFile) {
  testsupport::WriteFile(scratch / "media/tools/empty.txt", "");
  EXPECT_EQ(0, Save("\"tools\\empty.txt\"", scratch / "out"));
  EXPECT_TRUE(platform::IsRegularFile(scratch / "out/empty.txt"));
}

TEST_F(SaveInstallToolTest, ATargetFileNamesOnlyItsFolder) {
  testsupport::WriteFile(scratch / "media/tools/new.zip", "new");
  testsupport::WriteFile(scratch / "out/old.zip", "old");
  testsupport::WriteFile(scratch / "out/new.zip", "replaced");
  EXPECT_EQ(3, Save("tools\\new.zip", scratch / "out/old.zip"));
  EXPECT_EQ("old", testsupport::ReadFile(scratch / "out/old.zip"));
  EXPECT_EQ("new", testsupport::ReadFile(scratch / "out/new.zip"));
}

TEST_F(SaveInstallToolTest, ReplacesALinkNotTheFileItPointsTo) {
  testsupport::WriteFile(scratch / "media/tools/new.zip", "new");
  testsupport::WriteFile(scratch / "elsewhere.txt", "keep");
  std::filesystem::create_symlink(scratch / "elsewhere.txt", scratch / "out/new.zip");
  EXPECT_EQ(3, Save("tools\\new.zip", scratch / "out"));
  EXPECT_EQ("keep", testsupport::ReadFile(scratch / "elsewhere.txt"));
  EXPECT_EQ("new", testsupport::ReadFile(scratch / "out/new.zip"));
}

// Each failure names its cause in the log: the person is shown only that the
// file could not be written to the folder, whatever went wrong.
TEST_F(SaveInstallToolTest, ReportsEachFailureWithoutWritingAnything) {
  testsupport::WriteFile(scratch / "media/tools/new.zip", "new");
  testsupport::WriteFile(scratch / "secret.txt", "secret");
  std::filesystem::create_symlink(scratch / "secret.txt", scratch / "media/tools/link.zip");
  const std::string noFolder = "the folder to save to does not exist: ";
  const std::string notOnMedium = "the tool's file is not on the medium: ";
  const std::string outside = "source lies outside the media directory: ";
  const struct {
    std::string command;
    std::string target;
    int result;
    std::string logged;
  } cases[] = {
      {"tools\\new.zip", scratch / "no-such-folder", -1, noFolder + (scratch / "no-such-folder")},
      {"tools\\new.zip", scratch / "no-such-folder/file.zip", -1, noFolder + (scratch / "no-such-folder/file.zip")},
      {"tools\\missing.zip", scratch / "out", -29, notOnMedium + (scratch / "media/tools/missing.zip")},
      {"..\\secret.txt", scratch / "out", -39, outside + (scratch / "secret.txt")},
      {"tools\\..\\..\\secret.txt", scratch / "out", -39, outside + (scratch / "secret.txt")},
      {"tools\\link.zip", scratch / "out", -39, outside + (scratch / "secret.txt")},
      // The file is always taken under the media directory, even when absolute.
      {"\"" + (scratch / "secret.txt") + "\"", scratch / "out", -29,
       notOnMedium + (scratch / "media") + (scratch / "secret.txt")},
      {"tools", scratch / "out", -39, "the tool's file is not a regular file: " + (scratch / "media/tools")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Save(c.command, c.target)) << c.command << " to " << c.target;
    EXPECT_TRUE(NamesIn(scratch / "out").empty()) << c.command;
    EXPECT_TRUE(LogHas("CInstallHandler::saveInstallTool() - " + c.logged)) << c.command << "\n" << LogText();
  }
}

TEST_F(SaveInstallToolTest, AnUnwritableTargetLeavesNothingBehind) {
  testsupport::WriteFile(scratch / "media/tools/new.zip", "new");
  // A folder under the copy's name cannot be replaced by the file.
  platform::CreateDirectories(scratch / "out/new.zip");
  EXPECT_EQ(-49, Save("tools\\new.zip", scratch / "out"));
  EXPECT_EQ(std::vector<std::string>{"new.zip"}, NamesIn(scratch / "out"));
  EXPECT_TRUE(platform::IsDirectory(scratch / "out/new.zip"));
  // No file can be made in this folder, whoever runs the test.
  EXPECT_EQ(-49, Save("tools\\new.zip", "/proc/self"));
  EXPECT_TRUE(LogHas("copy failed, nothing written") || LogHas("cannot create"));
}

// A file under the copy's name is replaced only where this user may write it,
// as a copy over a file on Windows, and keeps its owner, group and permission
// bits. Before, a read-only file, or one of another user in a folder this user
// may write, was replaced by this user's copy.
TEST_F(SaveInstallToolTest, AFileInTheWayIsReplacedOnlyWhereItMayBeWritten) {
  testsupport::WriteFile(scratch / "media/tools/new.zip", "new");
  const std::string inTheWay = scratch / "out/new.zip";
  const auto modeOf = [](const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
  };

  testsupport::WriteFile(inTheWay, "read-only");
  ASSERT_EQ(0, ::chmod(inTheWay.c_str(), 0444));
  EXPECT_EQ(-49, Save("tools\\new.zip", scratch / "out"));
  EXPECT_EQ("read-only", testsupport::ReadFile(inTheWay));
  EXPECT_TRUE(LogHas("copy failed, nothing written: " + inTheWay + " is read-only"));

  if (::geteuid() == 0) {
    // A file of the administrator in a folder of a user who may not write it.
    ASSERT_EQ(0, ::chmod(inTheWay.c_str(), 0644));
    testsupport::GiveToUnprivilegedUser(scratch / "out");
    ASSERT_EQ(0, ::lchown(inTheWay.c_str(), 0, 0));
    QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(scratch / "media", scratch / "out");
    EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] { return Save("tools\\new.zip", scratch / "out") == -49; }));
    EXPECT_EQ("read-only", testsupport::ReadFile(inTheWay));
    EXPECT_EQ(0u, modeOf(inTheWay).st_uid);

    // Written on another user's behalf, it stays theirs.
    ASSERT_EQ(0, ::chown(inTheWay.c_str(), 4242, 4243));
    ASSERT_EQ(0, ::chmod(inTheWay.c_str(), 0664));
    EXPECT_EQ(3, Save("tools\\new.zip", scratch / "out"));
    EXPECT_EQ("new", testsupport::ReadFile(inTheWay));
    EXPECT_EQ(4242u, modeOf(inTheWay).st_uid);
    EXPECT_EQ(4243u, modeOf(inTheWay).st_gid);
    EXPECT_EQ(0664u, modeOf(inTheWay).st_mode & 07777);
  }
  EXPECT_EQ(std::vector<std::string>{"new.zip"}, NamesIn(scratch / "out"));
}

TEST_F(SaveInstallToolTest, AWriteThatFailsHalfwayLeavesNothingBehind) {
  testsupport::WriteFile(scratch / "media/tools/big.bin", BinaryContent(300000));
  // Files of this process may not grow beyond 100000 bytes, so the copy fails
  // after its first chunks, as on a full disk.
  struct rlimit old;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  int result = Save("tools\\big.bin", scratch / "out");
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(-49, result);
  EXPECT_TRUE(NamesIn(scratch / "out").empty());
  EXPECT_TRUE(LogHas("copy failed, nothing written"));
}

}  // namespace
