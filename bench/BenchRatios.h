// Goals that a benchmark measures as the ratio of two figures taken in the
// same run. Each program fills the table from its benchmarks' last runs and
// prints one line per goal after the benchmark table: "ratio <goal>: <value>".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

inline std::map<std::string, double>& Ratios() {
  static std::map<std::string, double> ratios;
  return ratios;
}

// The whole program: runs the benchmarks the command line selects, then
// prints the ratios.
inline int RunAndPrintRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [goal, ratio] : Ratios()) std::printf("ratio %s: %.1f\n", goal.c_str(), ratio);
  return 0;
}

}  // namespace bench
