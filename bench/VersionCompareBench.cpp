// The engine's comparison of an expected version with the installed one over
// a version text of N components ("1.0.0.0...", equal to the installed "1.0"
// in every pair). The comparison walks the text once, so the time grows with
// N: 80,000 components take about twice as long as 40,000.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/CInstallHandler.h"

namespace {

void ManyComponents(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string expected = "1.0";
  for (std::size_t i = 0; i < count; ++i) expected += ".0";
  CInstallHandler handler;
  for (auto _ : state) {
    if (handler.compareVersions(expected.c_str(), "1.0") != 0) {
      state.SkipWithError("unexpected comparison result");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(ManyComponents)->RangeMultiplier(4)->Range(1250, 80000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
