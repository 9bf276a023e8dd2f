// A channel root of its own for each test: "msg" below it holds the messages,
// "dvapp.config" beside it is the install directory's configuration file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChannelMessage.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScratchFolder.h"

// True when a time stamp of the global log ("2008-03-11 14:02:59: ") starts at.
inline bool IsStampAt(const std::string& log, std::size_t at) {
  static const char shape[] = "dddd-dd-dd dd:dd:dd: ";
  if (at + sizeof shape - 1 > log.size()) return false;
  for (std::size_t i = 0; i + 1 < sizeof shape; ++i) {
    const char c = log[at + i];
    if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
  }
  return true;
}

// The records of the global log without their time stamps: each is the
// text of one logged line with the line end the log adds.
inline std::vector<std::string> LogRecords(const std::string& path) {
  const std::string log = testsupport::ReadFile(path);
  const std::size_t stampLength = std::strlen("2008-03-11 14:02:59: ");
  std::vector<std::string> records;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t start = IsStampAt(log, at) ? at + stampLength : at;
    std::size_t end = start;
    while (end < log.size() && !IsStampAt(log, end)) ++end;
    records.push_back(log.substr(start, end - start));
    at = end;
  }
  return records;
}

// Success when each expected record stands whole in the global log at path,
// in the given order; otherwise the first one missing and the whole log.
inline ::testing::AssertionResult LogHoldsInOrder(const std::string& path, const std::vector<std::string>& expected) {
  const std::vector<std::string> records = LogRecords(path);
  auto at = records.begin();
  for (const std::string& record : expected) {
    at = std::find(at, records.end(), record);
    if (at == records.end())
      return ::testing::AssertionFailure() << "missing or out of order:\n"
                                           << record << "\nin:\n"
                                           << testsupport::ReadFile(path);
    ++at;
  }
  return ::testing::AssertionSuccess();
}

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
