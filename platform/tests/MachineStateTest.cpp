#include "platform/MachineState.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "tests/support/ScopedEnvironment.h"

namespace {

// The home folder the password database gives this user; "" when it has none.
std::string PasswordHome() {
  const struct passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(MachineStateTest, DefaultRootFollowsTheSettingsInTurn) {
  struct Case {
    const char* what;
    const char* root;   // QUENMARK_MACHINE_ROOT, nullptr unset
    const char* state;  // XDG_STATE_HOME
    const char* home;   // HOME
    std::string expected;
  };
  const std::string passwordHome = PasswordHome();
  const Case cases[] = {
      {"named root", "/srv/machine", "/x/state", "/x/home", "/srv/machine"},
      {"state folder", nullptr, "/x/state", "/x/home", "/x/state/quenmark"},
      {"home folder", nullptr, nullptr, "/x/home", "/x/home/.local/state/quenmark"},
      {"empty settings count as unset", "", "", "/x/home", "/x/home/.local/state/quenmark"},
      // Never a fixed folder in the shared /tmp, which another user could make first.
      {"no home: the password database's", nullptr, nullptr, nullptr, passwordHome + "/.local/state/quenmark"},
  };
  for (const Case& c : cases) {
    if (c.expected == "/.local/state/quenmark") continue;  // no home in the password database
    testsupport::ScopedEnvironment environment;
    const std::pair<const char*, const char*> settings[] = {
        {"QUENMARK_MACHINE_ROOT", c.root}, {"XDG_STATE_HOME", c.state}, {"HOME", c.home}};
    for (const auto& setting : settings) {
      if (setting.second)
        environment.Set(setting.first, setting.second);
      else
        environment.Unset(setting.first);
    }
    const std::string root = platform::MachineStateRootPath();
    EXPECT_EQ(c.expected, root) << c.what;
    EXPECT_NE(0u, root.rfind("/tmp/.local", 0)) << c.what;
  }
}

}  // namespace
