// Entries that other programs, crashed writers or a careless user leave in the
// channel folder: none of them may be delivered, and none may stop the
// messages behind them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChannelPortal.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Body;

class PlantedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(scratch.Path() / "msg");
    testsupport::WriteFile(scratch / "dvapp.config", testsupport::PlainConfigFile());
    ASSERT_EQ(1, engine.Init(testsupport::CoreConfiguration(Root()).c_str(), Root().c_str()));
    ASSERT_EQ(1, wizard.Init(testsupport::GuiConfiguration(Root()).c_str(), Root().c_str()));
  }
  std::string Root() const { return scratch.Path().string(); }
  fs::path InChannel(const std::string& name) const { return scratch.Path() / "msg" / name; }
  void MakeOld(const fs::path& path) const {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  }

  testsupport::ScratchFolder scratch;
  ChannelPortal engine;
  ChannelPortal wizard;
};

TEST_F(PlantedFilesTest, NothingPlantedIsDeliveredAndNothingBlocks) {
  // A complete message to the engine, as the wizard would write it.
  ASSERT_EQ(1, wizard.SendToAppServer(Body("<planted/>").c_str(), "Request", false));
  const fs::path sample = fs::directory_iterator(scratch.Path() / "msg")->path();
  const std::string complete = testsupport::ReadFile(sample.string());
  fs::remove(sample);

  // Half-written under a message name, addressed to the engine, older than everything.
  const fs::path half = InChannel("20000101000000000,0,DrovanquistGUI,0,Core");
  testsupport::WriteFile(half.string(), complete.substr(0, complete.size() / 2));
  MakeOld(half);
  // A FIFO, a folder and a link under message names for the engine.
  const fs::path fifo = InChannel("20000101000000001,0,DrovanquistGUI,0,Core");
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const fs::path folder = InChannel("20000101000000002,0,DrovanquistGUI,0,Core");
  fs::create_directory(folder);
  testsupport::WriteFile(scratch / "elsewhere", complete);
  const fs::path link = InChannel("20000101000000003,0,DrovanquistGUI,0,Core");
  fs::create_symlink(scratch.Path() / "elsewhere", link);
  // A complete message for another receiver, and a writer's unfinished temporary.
  const fs::path foreign = InChannel("20000101000000004,0,DrovanquistGUI,0,Other");
  testsupport::WriteFile(foreign.string(), complete);
  const fs::path temporary = InChannel(".part-1-1");
  testsupport::WriteFile(temporary.string(), complete);
  for (const fs::path& p : {fifo, folder, foreign, temporary}) MakeOld(p);

  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(1, wizard.SendToAppServer(Body("<real n=\"" + std::to_string(i) + "\"/>").c_str(), "Request", false));

  std::vector<std::string> delivered;
  std::vector<int> refusals;
  std::vector<char> buffer(1 << 16);
  for (int call = 0; call < 20; ++call) {
    const int n = engine.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
    if (n > 0) delivered.push_back(buffer.data());
    if (n < 0) refusals.push_back(n);
  }
  ASSERT_EQ(3u, delivered.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(std::string::npos, delivered[i].find("<real n=\"" + std::to_string(i) + "\"/>")) << delivered[i];
    EXPECT_EQ(std::string::npos, delivered[i].find("<planted/>"));
  }
  // The half-written file is consumed as a message that fails verification.
  EXPECT_EQ(std::vector<int>{-4}, refusals);
  EXPECT_FALSE(fs::exists(half));
  for (const fs::path& p : {fifo, folder, link, foreign, temporary}) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
  EXPECT_EQ(complete, testsupport::ReadFile(foreign.string()));
}

}  // namespace
