// Engine texts built from many pieces of outside input: the echo of a product
// reply of N children, the installed-info lookup over a list of N product codes
// and the tool list of a resumed run over a media configuration of N products.
// Each piece is added to the text (or each code found) from where the last one
// ended, so the time grows with N: 64,000 pieces take about four times as long
// as 16,000, and well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "common/UiReplyText.h"
#include "engine/InstalledInfoTag.h"
#include "engine/ReplyReader.h"
#include "engine/ToolList.h"

namespace {

void ProductEcho(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::string children;
  for (int i = 0; i < count; ++i) children += "<a>x</a>";
  const CountedString reply = UiReplyText::ProductSelection(UiReplyText::EchoBlock("Product", children.c_str()));
  for (auto _ : state) {
    CountedString text;
    if (ReplyReader::ProductInstallText(reply, text) != 1 || text.length != count * 9) {
      state.SkipWithError("unexpected echo");
      break;
    }
  }
  state.SetComplexityN(count);
}

void ProductCodes(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const CountedString codes(std::string(static_cast<std::size_t>(count - 1), ',').c_str());
  for (auto _ : state) {
    int asked = 0;
    const auto notInstalled = [&asked](const CountedString&, const CountedString&, CountedString&) {
      ++asked;
      return 3;
    };
    CountedString out;
    if (InstalledInfoTag::Build(notInstalled, codes, "1.0", out) != 3 || asked != count) {
      state.SkipWithError("unexpected lookup");
      break;
    }
  }
  state.SetComplexityN(count);
}

void ResumedToolList(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::string media = "<Media>";
  for (int i = 0; i < count; ++i) media += "<Product><CodeName>c</CodeName></Product>";
  media += "</Media>";
  const CountedString mediaText(media.c_str());
  const auto notInstalled = [](const CountedString&, const CountedString&, const CountedString&, CountedString&) {
    return 3;
  };
  for (auto _ : state) {
    CountedString list;
    bool hasTools = false;
    if (ToolList::Build(mediaText, "", true, notInstalled, list, hasTools) != ToolList::kBuilt ||
        list.length != count * 43) {
      state.SkipWithError("unexpected tool list");
      break;
    }
  }
  state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(ProductEcho)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ProductCodes)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ResumedToolList)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
