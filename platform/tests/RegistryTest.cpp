#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/FailedLook.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnprivilegedUser.h"

namespace {

using platform::RegistryHive;
using platform::RegistryKey;
namespace err = platform::registry_error;

const char* const kRunOnce = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Every test gets a machine-state root of its own.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.Path().string();
    environment_.Set("QUENMARK_MACHINE_ROOT", root_);
  }
  testsupport::ScratchFolder scratch_;
  testsupport::ScopedEnvironment environment_;
  std::string root_;
};

TEST_F(RegistryTest, OpenOfMissingKeyFailsAndCreateMakesEveryLevel) {
  RegistryKey key;
  EXPECT_EQ(err::kFileNotFound, key.Open(RegistryHive::CurrentUser, kRunOnce));
  EXPECT_FALSE(key.IsOpen());
  ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::CurrentUser, kRunOnce));
  EXPECT_TRUE(platform::IsDirectory(root_ + "/registry/HKEY_CURRENT_USER/SOFTWARE/Microsoft/Windows/CurrentVersion/RunOnce"));
  RegistryKey again;
  EXPECT_EQ(err::kSuccess, again.Open(RegistryHive::CurrentUser, kRunOnce));
  // The two roots are separate stores.
  RegistryKey machine;
  EXPECT_EQ(err::kFileNotFound, machine.Open(RegistryHive::LocalMachine, kRunOnce));
}

TEST_F(RegistryTest, ValuesSurviveReopeningAndNamesIgnoreCase) {
  {
    RegistryKey key;
    ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::LocalMachine, "SOFTWARE\\Vexla Corporation\\Channel"));
    ASSERT_EQ(err::kSuccess, key.SetString("ChannelPath", "/tmp/x\\vexla/dv \"q\"\r\nnext"));
    ASSERT_EQ(err::kSuccess, key.SetString("", "default"));
    ASSERT_EQ(err::kSuccess, key.SetString("#hash\tname", "tab\there"));
  }
  RegistryKey key;
  ASSERT_EQ(err::kSuccess, key.Open(RegistryHive::LocalMachine, "software\\VEXLA CORPORATION\\channel"));
  std::string data;
  ASSERT_EQ(err::kSuccess, key.GetString("channelpath", &data));
  EXPECT_EQ("/tmp/x\\vexla/dv \"q\"\r\nnext", data);
  ASSERT_EQ(err::kSuccess, key.GetString("", &data));
  EXPECT_EQ("default", data);
  ASSERT_EQ(err::kSuccess, key.GetString("#HASH\tname", &data));
  EXPECT_EQ("tab\there", data);
  // Setting under another letter case replaces the one value.
  ASSERT_EQ(err::kSuccess, key.SetString("CHANNELPATH", "second"));
  ASSERT_EQ(err::kSuccess, key.GetString("ChannelPath", &data));
  EXPECT_EQ("second", data);
  std::string file;
  ASSERT_TRUE(platform::ReadWholeFile(key.Directory() + "/.values", &file));
  EXPECT_EQ(std::string::npos, file.find("CHANNELPATH"));
  EXPECT_NE(std::string::npos, file.find("\nChannelPath\tsecond\n"));
}

// The wizard reads the channel's key in the user's locale: under Turkish, "I"
// and "i" are still one letter in two cases.
TEST_F(RegistryTest, NamesIgnoreTheCaseOfTheirAsciiLettersInTurkish) {
  {
    RegistryKey key;
    ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::LocalMachine, "SOFTWARE\\Vexla Corporation\\Channel"));
    ASSERT_EQ(err::kSuccess, key.SetString("InstallDir", "/opt/vexla"));
    ASSERT_EQ(err::kSuccess, key.SetString("\xC3\xA9t\xC3\xA9", "summer"));  // "été"
  }
  testsupport::ScopedLocale turkish(testsupport::kTurkishLocale);
  if (!turkish.IsSet()) GTEST_SKIP() << "the locale " << testsupport::kTurkishLocale << " is not installed";
  RegistryKey key;
  ASSERT_EQ(err::kSuccess, key.Open(RegistryHive::LocalMachine, "software\\VEXLA CORPORATION\\channel"));
  std::string data;
  ASSERT_EQ(err::kSuccess, key.GetString("INSTALLDIR", &data));
  EXPECT_EQ("/opt/vexla", data);
  ASSERT_EQ(err::kSuccess, key.GetString("installdir", &data));
  EXPECT_EQ(err::kSuccess, key.SetString("iNSTALLdIR", "/opt/other"));
  ASSERT_EQ(err::kSuccess, key.GetString("InstallDir", &data));
  EXPECT_EQ("/opt/other", data);
  ASSERT_EQ(err::kSuccess, key.GetString("\xC3\xA9T\xC3\xA9", &data));  // "éTé"
  EXPECT_EQ("summer", data);
}

TEST_F(RegistryTest, DeleteValueRemovesItOnceThenReportsItMissing) {
  RegistryKey key;
  ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::CurrentUser, kRunOnce));
  ASSERT_EQ(err::kSuccess, key.SetString("Trelliswing", "/media/bin/..\\Setup"));
  ASSERT_EQ(err::kSuccess, key.SetString("Other", "kept"));
  EXPECT_EQ(err::kSuccess, key.DeleteValue("trelliswing"));
  EXPECT_EQ(err::kFileNotFound, key.DeleteValue("Trelliswing"));
  std::string data;
  EXPECT_EQ(err::kFileNotFound, key.GetString("Trelliswing", &data));
  EXPECT_EQ(err::kSuccess, key.GetString("Other", &data));
  EXPECT_EQ("kept", data);
}

TEST_F(RegistryTest, UnusableKeyPathsAreRefused) {
  const char* bad[] = {"SOFTWARE\\..\\..\\etc", "a\\\\b", "a\\", "\\a", "a/b", ".values", "a\\.lock"};
  for (const char* path : bad) {
    RegistryKey key;
    EXPECT_EQ(err::kInvalidParameter, key.Create(RegistryHive::CurrentUser, path)) << path;
  }
  RegistryKey closed;
  EXPECT_EQ(err::kInvalidParameter, closed.SetString("a", "b"));
  EXPECT_EQ(err::kInvalidParameter, closed.GetString("a", nullptr));
  EXPECT_EQ(err::kInvalidParameter, closed.DeleteValue("a"));
}

TEST_F(RegistryTest, CorruptValuesFileIsReportedNotGuessed) {
  // Files that the store never writes, as a hand edit may leave them.
  const char* const corrupt[] = {
      "a\tb\tc\n",                      // one field too many
      "# header\r\na\tb\r\n",           // line ends of an editor: "b\r" is no value of the store
      "# header\ra\tb\r",               // lone CR line ends: the whole file would read as the header
      "# header\na\tfirst\nA\tsecond\n",  // one name twice: a deletion would bring back the other
  };
  for (const char* text : corrupt) {
    RegistryKey key;
    ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::CurrentUser, "K"));
    FILE* f = std::fopen((key.Directory() + "/.values").c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs(text, f);
    std::fclose(f);
    std::string data;
    EXPECT_EQ(err::kBadDatabase, key.GetString("a", &data)) << text;
    EXPECT_EQ(err::kBadDatabase, key.SetString("a", "b")) << text;
    EXPECT_EQ(err::kBadDatabase, key.DeleteValue("a")) << text;
  }
}

// A values file that cannot be examined for a moment (a disk error, a share
// that drops, no memory) is no key without values: a change keeps the others.
TEST_F(RegistryTest, AValuesFileThatCannotBeExaminedIsNotTakenForNone) {
  RegistryKey key;
  ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::LocalMachine, "SOFTWARE\\Vexla Corporation\\Channel"));
  ASSERT_EQ(err::kSuccess, key.SetString("ChannelPath", "/opt/channel"));
  for (const int error : {EIO, ESTALE, ENOMEM, EACCES}) {
    SCOPED_TRACE(error);
    {
      const testsupport::FailedLook look(key.Directory() + "/.values", error);
      EXPECT_EQ(err::kSuccess, key.SetString("Installed", std::to_string(error)));
      EXPECT_GT(look.Failed(), 0);
    }
    std::string data;
    EXPECT_EQ(err::kSuccess, key.GetString("ChannelPath", &data));
    EXPECT_EQ("/opt/channel", data);
    EXPECT_EQ(err::kSuccess, key.GetString("Installed", &data));
    EXPECT_EQ(std::to_string(error), data);
  }
}

TEST_F(RegistryTest, KeyRemovedWhileOpenAndReadOnlyStore) {
  RegistryKey key;
  ASSERT_EQ(err::kSuccess, key.Create(RegistryHive::CurrentUser, "Gone"));
  std::filesystem::remove_all(key.Directory());
  EXPECT_EQ(err::kKeyDeleted, key.SetString("a", "b"));

  // File modes bind every user but the superuser, whose check gives up its rights.
  RegistryKey locked;
  ASSERT_EQ(err::kSuccess, locked.Create(RegistryHive::CurrentUser, "Locked"));
  testsupport::GiveToUnprivilegedUser(root_);
  ASSERT_EQ(0, ::chmod(locked.Directory().c_str(), 0500));
  QUENMARK_SKIP_UNLESS_UNPRIVILEGED_USER_REACHES(locked.Directory());
  EXPECT_TRUE(testsupport::RunAsUnprivilegedUser([&] { return locked.SetString("a", "b") == err::kAccessDenied; }));
  ::chmod(locked.Directory().c_str(), 0700);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoValue) {
  const int kWriters = 6, kValues = 15;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      RegistryKey key;
      int failures = key.Create(RegistryHive::CurrentUser, "Shared\\Key") == err::kSuccess ? 0 : 1;
      for (int v = 0; v < kValues; ++v)
        failures += key.SetString("w" + std::to_string(w) + "v" + std::to_string(v), std::to_string(v)) != err::kSuccess;
      ::_exit(failures == 0 ? 0 : 1);
    }
    writers.push_back(pid);
  }
  // Each writer by its id: a child that an earlier test left would otherwise
  // count as one of them, and the values read before the last writer ended.
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(writer, ::waitpid(writer, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryKey key;
  ASSERT_EQ(err::kSuccess, key.Open(RegistryHive::CurrentUser, "Shared\\Key"));
  for (int w = 0; w < kWriters; ++w)
    for (int v = 0; v < kValues; ++v) {
      std::string data;
      EXPECT_EQ(err::kSuccess, key.GetString("w" + std::to_string(w) + "v" + std::to_string(v), &data));
      EXPECT_EQ(std::to_string(v), data);
    }
}

TEST(RegistryErrorTextTest, GivesTheSystemTexts) {
  EXPECT_EQ("The system cannot find the file specified.", platform::RegistryErrorText(err::kFileNotFound));
  EXPECT_EQ("Access is denied.", platform::RegistryErrorText(err::kAccessDenied));
  EXPECT_EQ("Unknown error 4242.", platform::RegistryErrorText(4242));
}

}  // namespace
