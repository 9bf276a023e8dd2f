#include "platform/TempDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "tests/support/ChildCheck.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

TEST(TempDirectoryTest, TempThenTmpdirEachAbsoluteAndWithoutTrailingSeparators) {
  const std::string cwd = platform::CurrentDirectory();
  const struct {
    const char* temp;    // nullptr: unset
    const char* tmpdir;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {"/srv/temp", "/srv/tmpdir", "/srv/temp"},
      {"/srv/temp//", nullptr, "/srv/temp"},
      {"", "/srv/tmpdir/", "/srv/tmpdir"},
      {nullptr, "/srv/tmpdir", "/srv/tmpdir"},
      // A relative name would point elsewhere once a child starts in another folder.
      {"temp/here", nullptr, platform::JoinPath(cwd, "temp/here")},
      {nullptr, "tmp/", platform::JoinPath(cwd, "tmp")},
      {"/", nullptr, "/"},
  };
  for (const auto& c : cases) {
    testsupport::ScopedEnvironment environment;
    for (const auto& setting : {std::make_pair("TEMP", c.temp), std::make_pair("TMPDIR", c.tmpdir)}) {
      if (setting.second != nullptr)
        environment.Set(setting.first, setting.second);
      else
        environment.Unset(setting.first);
    }
    EXPECT_EQ(c.expected, platform::TempDirectory())
        << (c.temp ? c.temp : "(unset)") << " / " << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

// Without TEMP and TMPDIR the folder is /tmp/quenmark-<uid>, which every user
// could make first in the shared /tmp: it is made private when missing, and a
// folder another user made, one that others may write into, or a link is
// refused ("", so nothing is written there).
TEST(TempDirectoryTest, WithoutSettingsAFolderOfTheUsersOwnInTmpOrNone) {
  if (::geteuid() != 0) GTEST_SKIP() << "the checks take a user id of their own, which needs the superuser";
  // A user no one else uses, so that its folder is this test's alone.
  const uid_t user = 3000000 + static_cast<uid_t>(::getpid() % 100000);
  const std::string own = "/tmp/quenmark-" + std::to_string(user);
  const std::string elsewhere = own + "-elsewhere";
  std::filesystem::remove_all(own);
  std::filesystem::remove_all(elsewhere);
  // The temporary folder as that user finds it without settings is expected.
  auto temporaryFolderIs = [&](const std::string& expected) {
    return testsupport::CheckInChild([&] {
      return ::unsetenv("TEMP") == 0 && ::unsetenv("TMPDIR") == 0 && ::setgid(65534) == 0 && ::setuid(user) == 0 &&
             platform::TempDirectory() == expected;
    });
  };

  EXPECT_TRUE(temporaryFolderIs(own)) << "missing: made";
  struct stat st {};
  ASSERT_EQ(0, ::lstat(own.c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(0700u, st.st_mode & 07777);
  EXPECT_EQ(user, st.st_uid);
  EXPECT_TRUE(temporaryFolderIs(own)) << "its own, made before: used";

  ASSERT_EQ(0, ::chmod(own.c_str(), 0777));
  EXPECT_TRUE(temporaryFolderIs("")) << "others may write into it";
  ASSERT_EQ(0, ::chmod(own.c_str(), 0700));
  ASSERT_EQ(0, ::chown(own.c_str(), 0, 0));
  EXPECT_TRUE(temporaryFolderIs("")) << "another user's";
  std::filesystem::remove_all(own);

  ASSERT_EQ(0, ::mkdir(elsewhere.c_str(), 0700));
  ASSERT_EQ(0, ::chown(elsewhere.c_str(), user, 65534));
  std::filesystem::create_directory_symlink(elsewhere, own);
  EXPECT_TRUE(temporaryFolderIs("")) << "a link";

  std::filesystem::remove(own);
  std::filesystem::remove_all(elsewhere);
}

}  // namespace
