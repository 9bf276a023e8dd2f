// Channel speed: one message from send to receive between two processes (both
// ends poll without sleeping), and picking the oldest of N waiting messages.
// Every row carries "floor_us": a bare create-rename-read-delete cycle of one
// file, measured in the same run, which no file-based channel can beat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChannelPortal.h"
#include "common/NativeChannel.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// One cycle of the floor: write a file under a temporary name, rename it,
// read it back and delete it.
void FileCycle(const fs::path& dir, const std::string& content) {
  const std::string temporary = (dir / ".floor.tmp").string();
  const std::string final = (dir / "floor").string();
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), out);
  std::fclose(out);
  std::rename(temporary.c_str(), final.c_str());
  std::vector<char> buffer(content.size() + 1);
  std::FILE* in = std::fopen(final.c_str(), "rb");
  benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
  std::fclose(in);
  std::remove(final.c_str());
}

// Microseconds per floor cycle, from a short run of its own.
double FloorMicroseconds(const fs::path& dir) {
  const std::string content(600, 'x');  // about the size of a channel message
  const int cycles = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < cycles; ++i) FileCycle(dir, content);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / cycles;
}

void Floor(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string content(600, 'x');
  for (auto _ : state) FileCycle(scratch.Path(), content);
}
BENCHMARK(Floor)->Unit(benchmark::kMicrosecond);

// The wizard end in this process, an echoing engine end in another.
void SendToReceive(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string root = scratch.Path().string();
  fs::create_directories(scratch.Path() / "msg");
  fs::create_directories(scratch.Path() / "core");
  testsupport::WriteFile(scratch / "core/dvapp.config", testsupport::PlainConfigFile());
  testsupport::WriteFile(scratch / "dvapp.config", testsupport::PlainConfigFile());

  platform::Process engine;
  std::string error;
  if (!engine.Start("\"" QUENMARK_BIN_DIR "/channel_core_peer\" " + root + " 1 --echo", root + "/core", &error)) {
    state.SkipWithError(("cannot start the engine end: " + error).c_str());
    return;
  }
  ChannelPortal wizard;
  if (wizard.Init(testsupport::GuiConfiguration(root).c_str(), root.c_str()) != 1) {
    state.SkipWithError("channel refused its configuration");
    return;
  }
  std::vector<char> buffer(8192);
  int n = 0;
  for (auto _ : state) {
    const std::string request = testsupport::Body("<Request name=\"Seq\" n=\"" + std::to_string(++n) + "\"/>");
    wizard.SendToAppServer(request.c_str(), "Request", false);
    while (wizard.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1) <= 0) {
    }
  }
  wizard.SendToAppServer(testsupport::Body("<Request name=\"Done\"/>").c_str(), "Request", false);
  engine.Wait();
  // Each iteration is a request and its reply: two messages from send to receive.
  // Seconds per message (printed with an SI prefix: "u" for microseconds).
  state.counters["one_way"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["floor_us"] = FloorMicroseconds(scratch.Path());
}
BENCHMARK(SendToReceive)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both ends in this process: the cost of one message from send to receive
// without any process switch (what the two-process figure adds is scheduling).
void SendToReceiveInOneProcess(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string root = scratch.Path().string();
  fs::create_directories(scratch.Path() / "msg");
  testsupport::WriteFile(scratch / "dvapp.config", testsupport::PlainConfigFile());
  ChannelPortal wizard;
  ChannelPortal engine;
  if (wizard.Init(testsupport::GuiConfiguration(root).c_str(), root.c_str()) != 1 ||
      engine.Init(testsupport::CoreConfiguration(root).c_str(), root.c_str()) != 1) {
    state.SkipWithError("channel refused its configuration");
    return;
  }
  std::vector<char> buffer(8192);
  const std::string request = testsupport::Body("<Request name=\"Seq\"/>");
  for (auto _ : state) {
    wizard.SendToAppServer(request.c_str(), "Request", false);
    benchmark::DoNotOptimize(engine.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1));
  }
  state.counters["floor_us"] = FloorMicroseconds(scratch.Path());
}
BENCHMARK(SendToReceiveInOneProcess)->Unit(benchmark::kMicrosecond);

// N messages wait for the engine end; one pick lists them, orders them and
// reads the oldest (nothing is removed, so every pick does the same work).
void PickOldest(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string root = scratch.Path().string();
  fs::create_directories(scratch.Path() / "msg");
  const int count = static_cast<int>(state.range(0));
  const std::string content = testsupport::Body("<Request name=\"Seq\"/>");
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < count; ++i) {
    platform::UtcTime t = testsupport::SampleTime(i % 1000);
    t.second = (i / 1000) % 60;
    const std::string name = platform::FormatUtc(t, "%Y%m%d%H%M%S") + std::to_string(t.millisecond) +
                             ",0,DrovanquistGUI,0,Core";
    testsupport::WriteFile((scratch.Path() / "msg" / name).string(), content);
    fs::last_write_time(scratch.Path() / "msg" / name, now - std::chrono::milliseconds(i));
  }
  NativeChannel engine;
  if (engine.Init(testsupport::CoreConfiguration(root).c_str()) != 1) {
    state.SkipWithError("channel refused its configuration");
    return;
  }
  CountedString text;
  for (auto _ : state) benchmark::DoNotOptimize(engine.PickMessage("0", "Core", text, 1));
  state.counters["floor_us"] = FloorMicroseconds(scratch.Path());
}
BENCHMARK(PickOldest)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
