#include "platform/NamedEvent.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <sys/stat.h>

#include <string>

#include "platform/Process.h"
#include "platform/ThisProcess.h"

namespace {

// Event names are system-wide: each test makes names of its own.
std::string UniqueName(const std::string& what) {
  return "qm-test-" + what + "-" + std::to_string(platform::ProcessId());
}

TEST(NamedEventTest, ChecksNamesBeforeUse) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"Setup.Done_1-{12AB}", true},
      {"", false},
      {"a/b", false},
      {"..\\x", false},
      {"with blank", false},
      {"new\nline", false},
      {"Global\\Name", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.valid, platform::NamedEvent::IsValidName(c.name)) << c.name;
    if (!c.valid) {
      std::string error;
      EXPECT_EQ(nullptr, platform::NamedEvent::Create(c.name, &error)) << c.name;
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(nullptr, platform::NamedEvent::Open(c.name, &error)) << c.name;
    }
  }
  EXPECT_TRUE(platform::NamedEvent::IsValidName(std::string(200, 'x')));
  EXPECT_FALSE(platform::NamedEvent::IsValidName(std::string(201, 'x')));
}

TEST(NamedEventTest, ResetsAutomaticallyAndCountsNoMoreThanOnce) {
  auto event = platform::NamedEvent::Create(UniqueName("auto"), nullptr);
  ASSERT_NE(nullptr, event);
  EXPECT_FALSE(event->TryWait()) << "a new event starts not signalled";
  EXPECT_TRUE(event->Signal());
  EXPECT_TRUE(event->Signal());
  EXPECT_TRUE(event->TryWait());
  EXPECT_FALSE(event->TryWait()) << "two sets before a wait release one wait only";
  EXPECT_FALSE(event->Wait(20));
}

TEST(NamedEventTest, IsSharedByNameAndGoneWithItsCreator) {
  std::string name = UniqueName("shared");
  std::string error;
  EXPECT_EQ(nullptr, platform::NamedEvent::Open(name, &error));
  {
    auto created = platform::NamedEvent::Create(name, nullptr);
    ASSERT_NE(nullptr, created);
    auto opened = platform::NamedEvent::Open(name, &error);
    ASSERT_NE(nullptr, opened) << error;
    EXPECT_TRUE(opened->Signal());
    EXPECT_TRUE(created->Wait(1000));
    auto again = platform::NamedEvent::Create(name, nullptr);
    ASSERT_NE(nullptr, again) << "creating an existing event opens it";
    EXPECT_TRUE(again->Signal());
    EXPECT_TRUE(created->TryWait());
  }
  EXPECT_EQ(nullptr, platform::NamedEvent::Open(name, &error));
}

// Any local user may make a semaphore of any name: one made first, open to
// others (or another user's), is neither opened nor taken over by Create.
TEST(NamedEventTest, AnEventOthersMayOpenIsRefused) {
  const std::string name = UniqueName("planted");
  const std::string semaphore = "/quenmark.event." + name;
  const mode_t mask = ::umask(0);
  sem_t* planted = ::sem_open(semaphore.c_str(), O_CREAT | O_EXCL, 0666, 0);
  ::umask(mask);
  ASSERT_NE(SEM_FAILED, planted);
  std::string error;
  EXPECT_EQ(nullptr, platform::NamedEvent::Open(name, &error));
  EXPECT_NE(std::string::npos, error.find("belongs to another user or is open to others")) << error;
  EXPECT_EQ(nullptr, platform::NamedEvent::Create(name, &error));
  ::sem_close(planted);
  ::sem_unlink(semaphore.c_str());
  auto own = platform::NamedEvent::Create(name, &error);
  ASSERT_NE(nullptr, own) << error;
  EXPECT_NE(nullptr, platform::NamedEvent::Open(name, &error)) << error;
}

TEST(NamedEventTest, SignalProgramSetsAnEventByName) {
  std::string name = UniqueName("tool");
  auto event = platform::NamedEvent::Create(name, nullptr);
  ASSERT_NE(nullptr, event);
  const std::string tool = "\"" + std::string(QUENMARK_BIN_DIR) + "/signal-event\"";
  const struct {
    std::string args;
    int exitCode;
  } cases[] = {
      {" " + name, 0},
      {"", 1},
      {" bad/name", 1},
      {" " + UniqueName("missing"), 2},
  };
  for (const auto& c : cases) {
    platform::Process process;
    ASSERT_TRUE(process.Start(tool + c.args, "", nullptr));
    process.Wait();
    int code = -1;
    EXPECT_TRUE(process.ExitCode(&code));
    EXPECT_EQ(c.exitCode, code) << c.args;
  }
  EXPECT_TRUE(event->TryWait());
}

}  // namespace
