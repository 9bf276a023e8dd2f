// Channel speed, each figure beside a reference measured in the same run:
// - one message from send to receive with both ends in this process, with the
//   log closed and with the log open, beside the file-system floor: a file of
//   the message's size written under a temporary name, renamed, the folder
//   listed with the wildcard, the file read and removed;
// - one message between two processes (both ends poll without sleeping);
// - picking the oldest of N waiting messages, beside a bare listing of the
//   same folder;
// - picking the one readable message behind N older files too large to read,
//   beside a bare listing of the same folder: the files are passed over from
//   one listing, so the ratio stays flat as N grows.
// The measured work and its reference alternate in every iteration, so that a
// change of load on the machine moves both alike. After the table, one line
// per goal gives the ratio of the two.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fnmatch.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchRatios.h"
#include "common/ChannelPortal.h"
#include "common/FileHandler.h"
#include "common/LogFile.h"
#include "common/NativeChannel.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using bench::Ratios;

template <class Work>
double Microseconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The names of the floor's file: shaped like a message for the engine, so
// that the wildcard has the same work as a receiver's pattern.
const char kFloorName[] = "20080311140259123,0,DrovanquistGUI,0,Core";
const char kFloorTemporary[] = ".20080311140259123,0,DrovanquistGUI,0,Core.part";
const char kFloorPattern[] = "*,*,*,0,Core";

// Calls visit with the name of every entry of the folder, read once in order.
template <class Visit>
void ListFolder(const std::string& dir, const Visit& visit) {
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(folder)) visit(entry->d_name);
    ::closedir(folder);
  }
}

// One cycle of the floor in dir (a folder of its own): write the content under
// a temporary name, rename it, list the folder with the wildcard, read the
// file found and delete it.
void FileCycle(const std::string& dir, const std::string& content) {
  const std::string temporary = dir + "/" + kFloorTemporary;
  const std::string final = dir + "/" + kFloorName;
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), out);
  std::fclose(out);
  std::rename(temporary.c_str(), final.c_str());
  std::string found;
  ListFolder(dir, [&](const char* name) {
    if (::fnmatch(kFloorPattern, name, FNM_CASEFOLD) == 0) found = dir + "/" + name;
  });
  std::vector<char> buffer(content.size() + 1);
  std::FILE* in = std::fopen(found.c_str(), "rb");
  benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
  std::fclose(in);
  std::remove(found.c_str());
}

// Every entry of the folder read once, nothing else.
std::size_t BareListing(const std::string& dir) {
  std::size_t count = 0;
  ListFolder(dir, [&count](const char*) { ++count; });
  return count;
}

// A floor of its own, beside the channel's message folder.
std::string FloorFolder(const testsupport::ScratchFolder& scratch) {
  fs::create_directories(scratch.Path() / "floor");
  return (scratch.Path() / "floor").string();
}

// Both ends in this process: the cost of one message from send to receive
// without any process switch. Each iteration sends and receives one message,
// then runs one floor cycle with a file of the message's size.
void OneMessage(benchmark::State& state, const char* goal, bool logOpen) {
  testsupport::ScratchFolder scratch;
  const std::string root = scratch.Path().string();
  fs::create_directories(scratch.Path() / "msg");
  testsupport::WriteFile(scratch / "dvapp.config", testsupport::PlainConfigFile());
  if (logOpen && globalLog.Open((scratch / "channel.log").c_str(), 0, true) != 1) {
    state.SkipWithError("cannot open the log");
    return;
  }
  ChannelPortal wizard;
  ChannelPortal engine;
  if (wizard.Init(testsupport::GuiConfiguration(root).c_str(), root.c_str()) != 1 ||
      engine.Init(testsupport::CoreConfiguration(root).c_str(), root.c_str()) != 1) {
    state.SkipWithError("channel refused its configuration");
    return;
  }
  std::vector<char> buffer(8192);
  const std::string request = testsupport::Body("<Request name=\"Seq\"/>");
  auto oneMessage = [&] {
    wizard.SendToAppServer(request.c_str(), "Request", false);
    return engine.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
  };
  const int received = oneMessage();
  if (received <= 1) {
    state.SkipWithError("the message did not arrive");
    return;
  }
  const std::string sameSize(static_cast<std::size_t>(received - 1), 'x');
  const std::string floorFolder = FloorFolder(scratch);

  double messageTotal = 0;
  double floorTotal = 0;
  for (auto _ : state) {
    const double message = Microseconds([&] { benchmark::DoNotOptimize(oneMessage()); });
    state.SetIterationTime(message / 1e6);
    messageTotal += message;
    floorTotal += Microseconds([&] { FileCycle(floorFolder, sameSize); });
  }
  if (logOpen) globalLog.Open("", 0, false);  // closed again
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floorTotal / iterations;
  state.counters["ratio"] = messageTotal / floorTotal;
  Ratios()[goal] = messageTotal / floorTotal;
}

void SendToReceiveInOneProcess(benchmark::State& state) {
  OneMessage(state, "one message / floor", false);
}
BENCHMARK(SendToReceiveInOneProcess)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The wizard end in this process, an echoing engine end in another. Each
// iteration is a request and its reply: two messages from send to receive.
// What this adds to the one-process figure is scheduling.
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
  std::string sameSize;  // of the first reply
  const std::string floorFolder = FloorFolder(scratch);
  double floorTotal = 0;
  int n = 0;
  for (auto _ : state) {
    const std::string request = testsupport::Body("<Request name=\"Seq\" n=\"" + std::to_string(++n) + "\"/>");
    wizard.SendToAppServer(request.c_str(), "Request", false);
    int received = 0;
    while ((received = wizard.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1)) <= 0) {
    }
    state.PauseTiming();
    if (sameSize.empty()) sameSize.assign(static_cast<std::size_t>(received - 1), 'x');
    floorTotal += Microseconds([&] { FileCycle(floorFolder, sameSize); });
    state.ResumeTiming();
  }
  wizard.SendToAppServer(testsupport::Body("<Request name=\"Done\"/>").c_str(), "Request", false);
  engine.Wait();
  // Seconds per message (printed with an SI prefix: "u" for microseconds).
  state.counters["one_way"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["floor_us"] = floorTotal / static_cast<double>(state.iterations());
}
BENCHMARK(SendToReceive)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The name of the i-th of many messages for the engine end, each sent at its own time.
std::string WaitingName(int i) {
  platform::UtcTime t = testsupport::SampleTime(i % 1000);
  t.second = (i / 1000) % 60;
  return platform::FormatUtc(t, "%Y%m%d%H%M%S") + std::to_string(t.millisecond) + ",0,DrovanquistGUI,0,Core";
}

// Each iteration picks (nothing is removed, so every pick does the same work)
// and then lists the same folder bare; goal names the ratio of the two.
void PicksBesideListing(benchmark::State& state, NativeChannel& engine, const std::string& folder,
                        const std::string& goal) {
  CountedString text;
  double pickTotal = 0;
  double listingTotal = 0;
  for (auto _ : state) {
    int picked = 0;
    const double pick = Microseconds([&] { picked = engine.PickMessage("0", "Core", text, 1); });
    if (picked != 1) {
      state.SkipWithError("no message was picked");
      return;
    }
    state.SetIterationTime(pick / 1e6);
    pickTotal += pick;
    listingTotal += Microseconds([&] { benchmark::DoNotOptimize(BareListing(folder)); });
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["listing_us"] = listingTotal / iterations;
  state.counters["ratio"] = pickTotal / listingTotal;
  Ratios()[goal] = pickTotal / listingTotal;
}

// N messages wait for the engine end, each written at its own time; each
// pick takes the oldest. The first pick is shown apart.
void PickOldest(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string root = scratch.Path().string();
  const std::string folder = (scratch.Path() / "msg").string();
  fs::create_directories(folder);
  const int count = static_cast<int>(state.range(0));
  const std::string content = testsupport::Body("<Request name=\"Seq\"/>");
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < count; ++i) {
    const std::string path = folder + "/" + WaitingName(i);
    testsupport::WriteFile(path, content);
    fs::last_write_time(path, now - std::chrono::milliseconds(i));
  }
  NativeChannel engine;
  if (engine.Init(testsupport::CoreConfiguration(root).c_str()) != 1) {
    state.SkipWithError("channel refused its configuration");
    return;
  }
  // The first pick reads the last-write time of every waiting file; later
  // picks (a receiver polls) read only those of files new to them.
  CountedString text;
  state.counters["first_pick_us"] =
      Microseconds([&] { benchmark::DoNotOptimize(engine.PickMessage("0", "Core", text, 1)); });
  PicksBesideListing(state, engine, folder,
                     "pick among " + std::to_string(count) + " / listing " + std::to_string(count));
}
BENCHMARK(PickOldest)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseManualTime();

// N files too large to read wait before one message (sparse files: they take
// no room). Every pick passes over all N and reads the message.
void PickBehindUnreadable(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string root = scratch.Path().string();
  const std::string folder = (scratch.Path() / "msg").string();
  fs::create_directories(folder);
  const int count = static_cast<int>(state.range(0));
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < count; ++i) {
    const std::string path = folder + "/" + WaitingName(i);
    testsupport::WriteFile(path, "");
    if (::truncate(path.c_str(), static_cast<off_t>(FileHandler::maxMessageBytes) + 1) != 0) {
      state.SkipWithError("cannot make an oversized file");
      return;
    }
    fs::last_write_time(path, now - std::chrono::seconds(10) - std::chrono::milliseconds(i));
  }
  testsupport::WriteFile(folder + "/" + WaitingName(count), testsupport::Body("<Request name=\"Seq\"/>"));
  NativeChannel engine;
  if (engine.Init(testsupport::CoreConfiguration(root).c_str()) != 1) {
    state.SkipWithError("channel refused its configuration");
    return;
  }
  PicksBesideListing(state, engine, folder,
                     "pick behind " + std::to_string(count) + " unreadable / listing " + std::to_string(count));
  state.SetComplexityN(count);
}
BENCHMARK(PickBehindUnreadable)
    ->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseManualTime()->Complexity(benchmark::oNLogN);

// Last: the log stays open while it runs. Each line is one open, write and
// close of the log file, as every line must be complete on disk at once.
void SendToReceiveWithLogOpen(benchmark::State& state) {
  OneMessage(state, "one message with the log open / floor", true);
}
BENCHMARK(SendToReceiveWithLogOpen)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunAndPrintRatios(argc, argv); }
