// The unattended run's selection: a silent configuration file of N tool names
// applied to a tool list of N entries. The names are read in one walk of the
// file's document and each is found in the list at once, so the time grows
// with N: 64,000 names take about four times as long as 16,000, well under a
// second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/InstallListEntry.h"
#include "engine/SilentConfiguration.h"

namespace {

void ApplyManyNames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<InstallListEntry> list(static_cast<std::size_t>(count));
  std::string silent = "<SilentConfiguration>\n";
  for (int i = 0; i < count; ++i) {
    const std::string name = "Tool " + std::to_string(i);
    list[static_cast<std::size_t>(i)].displayName = name.c_str();
    // Named back to front, so that a lookup walks half the list on average.
    silent += "  <Tool>\n    <DisplayName>Tool " + std::to_string(count - 1 - i) + "</DisplayName>\n  </Tool>\n";
  }
  silent += "</SilentConfiguration>\n";
  for (auto _ : state) {
    CountedString problem;
    std::vector<CountedString> unmatched;
    if (SilentConfiguration::ApplySelection(silent.c_str(), list, &problem, &unmatched) != SilentConfiguration::kDone ||
        !unmatched.empty() || !list.back().selected) {
      state.SkipWithError("the selection failed");
      break;
    }
  }
  state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(ApplyManyNames)
    ->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
