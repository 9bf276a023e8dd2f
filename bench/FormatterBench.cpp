// Record formatting against nesting: groups and brackets nested N deep, a
// flat text of N references, and N escapes that no "]" closes, through
// MsiFormatRecord. Each family reports its complexity over N; all four stay
// linear (the formatter reads the text once with a stack of its own), so
// 120,000 levels take about four times as long as 30,000.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/installer/MsiApi.h"

namespace {

// Formats text with "value" in field 1 (no session) and checks the length.
void Format(benchmark::State& state, const std::string& text, std::size_t expectedLength) {
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringA(record, 0, text.c_str());
  MsiRecordSetStringA(record, 1, "value");
  std::string buffer(text.size() + 64, '\0');
  for (auto _ : state) {
    DWORD length = static_cast<DWORD>(buffer.size());
    if (MsiFormatRecordA(0, record, &buffer[0], &length) != ERROR_SUCCESS || length != expectedLength) {
      state.SkipWithError("unexpected formatting result");
      break;
    }
  }
  MsiCloseHandle(record);
  state.SetComplexityN(state.range(0));
}

void NestedGroups(benchmark::State& state) {
  const std::size_t depth = static_cast<std::size_t>(state.range(0));
  Format(state, std::string(depth, '{') + "[1]" + std::string(depth, '}'), 5);
}

void NestedBrackets(benchmark::State& state) {
  const std::size_t depth = static_cast<std::size_t>(state.range(0));
  // Without a session the innermost "[1]" gives "value" and every outer pair
  // stays as written around it.
  Format(state, std::string(depth, '[') + "[1]" + std::string(depth, ']'), 5 + 2 * depth);
}

void FlatReferences(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "{a [1]}";
  Format(state, text, count * 7);
}

// "[\a" N times and no "]": no escape ends, every "[" stays as written.
void UnclosedEscapes(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "[\\a";
  Format(state, text, count * 3);
}

}  // namespace

BENCHMARK(NestedGroups)->RangeMultiplier(4)->Range(1875, 120000)->Complexity(benchmark::oN);
BENCHMARK(NestedBrackets)->RangeMultiplier(4)->Range(1875, 120000)->Complexity(benchmark::oN);
BENCHMARK(FlatReferences)->RangeMultiplier(4)->Range(1875, 120000)->Complexity(benchmark::oN);
BENCHMARK(UnclosedEscapes)->RangeMultiplier(4)->Range(1875, 120000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
