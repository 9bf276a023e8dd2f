#include "platform/HeldFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "tests/support/ScratchFolder.h"

namespace {

class HeldFileTest : public ::testing::Test {
 public:
  std::string PathOf(const std::string& name) const { return scratch / name; }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(PathOf(name), std::ios::binary | std::ios::trunc) << text;
  }
  // Gives the file the modification time it had before, as a careless copy tool might.
  void KeepModificationTime(const std::string& name, const struct stat& before) {
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, PathOf(name).c_str(), times, 0));
  }
  testsupport::ScratchFolder scratch;
};

TEST_F(HeldFileTest, ReadsTheWholeFileAndStaysCurrentWhileNothingChanges) {
  const std::string big(200000, 'x');  // more than one read
  Write("f", big + "end");
  platform::HeldFile file;
  std::string content;
  ASSERT_TRUE(file.Read(PathOf("f"), &content));
  EXPECT_EQ(big + "end", content);
  EXPECT_TRUE(file.IsCurrent(PathOf("f")));
  EXPECT_TRUE(file.IsCurrent(PathOf("f")));
  EXPECT_FALSE(file.IsCurrent(PathOf("other")));
}

TEST_F(HeldFileTest, MissingFilesAndFoldersAreNotRead) {
  platform::HeldFile file;
  std::string content = "before";
  EXPECT_FALSE(file.Read(PathOf("missing"), &content));
  EXPECT_FALSE(file.Read(scratch.Path().string(), &content));
  EXPECT_EQ("before", content);
  EXPECT_FALSE(file.IsCurrent(PathOf("missing")));
}

// Every way the file can change is noticed, also when size and modification
// time stay as they were.
TEST_F(HeldFileTest, NoticesEveryChangeOfTheFile) {
  struct ChangeCase {
    const char* name;
    const char* after;  // what a new read gives; nullptr when there is nothing to read
    std::function<void(HeldFileTest*, const struct stat&)> change;
  };
  const ChangeCase cases[] = {
      {"replaced by rename with the same size and time", "version 2",
       [](HeldFileTest* t, const struct stat& before) {
         t->Write("new", "version 2");
         std::rename(t->PathOf("new").c_str(), t->PathOf("f").c_str());
         t->KeepModificationTime("f", before);
       }},
      {"rewritten in place with the same size and time", "version 2",
       [](HeldFileTest* t, const struct stat& before) {
         t->Write("f", "version 2");
         t->KeepModificationTime("f", before);
       }},
      {"appended to", "version 1more", [](HeldFileTest* t, const struct stat&) {
         std::ofstream(t->PathOf("f"), std::ios::app) << "more";
       }},
      {"deleted", nullptr, [](HeldFileTest* t, const struct stat&) { std::remove(t->PathOf("f").c_str()); }},
  };
  for (const ChangeCase& c : cases) {
    Write("f", "version 1");
    platform::HeldFile file;
    std::string content;
    ASSERT_TRUE(file.Read(PathOf("f"), &content)) << c.name;
    struct stat before;
    ASSERT_EQ(0, ::stat(PathOf("f").c_str(), &before));
    c.change(this, before);
    EXPECT_FALSE(file.IsCurrent(PathOf("f"))) << c.name;
    // Read again, it is current again.
    ASSERT_EQ(c.after != nullptr, file.Read(PathOf("f"), &content)) << c.name;
    if (c.after == nullptr) continue;
    EXPECT_EQ(c.after, content) << c.name;
    EXPECT_TRUE(file.IsCurrent(PathOf("f"))) << c.name;
  }
}

}  // namespace
