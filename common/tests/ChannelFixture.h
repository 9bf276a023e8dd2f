// A channel root of its own for each test: "msg" below it holds the messages,
// "dvapp.config" beside it is the install directory's configuration file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChannelMessage.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScratchFolder.h"

class ChannelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(scratch.Path() / "msg");
    testsupport::WriteFile(scratch / "dvapp.config", testsupport::PlainConfigFile());
  }

  std::string Root() const { return scratch.Path().string(); }
  std::string MessageDir() const { return scratch / "msg"; }
  std::string MessagePath(const std::string& name) const { return (scratch.Path() / "msg" / name).string(); }

  int InitCore(ChannelMessage& end) const {
    return end.Init(testsupport::CoreConfiguration(Root()).c_str(), Root().c_str());
  }
  int InitGui(ChannelMessage& end) const {
    return end.Init(testsupport::GuiConfiguration(Root()).c_str(), Root().c_str());
  }

  // Names in the message folder, sorted; hidden (temporary) names included.
  std::vector<std::string> Messages() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path() / "msg"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A file in the message folder whose last write lies secondsAgo in the past.
  void Plant(const std::string& name, const std::string& content, int secondsAgo = 0) const {
    testsupport::WriteFile(MessagePath(name), content);
    Age(name, secondsAgo);
  }
  void Age(const std::string& name, int secondsAgo) const {
    if (secondsAgo == 0) return;
    auto when = std::filesystem::last_write_time(MessagePath(name));
    std::filesystem::last_write_time(MessagePath(name), when - std::chrono::seconds(secondsAgo));
  }

  testsupport::ScratchFolder scratch;
};
