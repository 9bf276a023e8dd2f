// Rule evaluation speed: a rule tree of N rules (products and components with
// clients, nested groups, version ranges) annotated and evaluated against an
// installed-products store of 500 products, beside the time to parse the same
// rules alone. Every row of EvaluateRules carries "parse_us", the parse of
// its rules measured in the same run, and "ratio", evaluation over parse.
//
// The evaluation writes about thirteen install-log lines a rule, each one a
// record made, sent to the installer and closed. "log_ratio" is the time of
// that many log lines alone over the parse: the part of the ratio that the
// log lines take, whatever the evaluation around them does.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatios.h"
#include "coexistence/ComponentClients.h"
#include "coexistence/InstalledState.h"
#include "coexistence/RuleDocument.h"
#include "coexistence/RuleEvaluation.h"
#include "lib/msistd.h"
#include "platform/DebugOutput.h"
#include "platform/installer/InstalledStore.h"
#include "platform/installer/MsiApi.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInstalledProducts = 500;
constexpr int kComponents = 50;
constexpr int kClientsPerComponent = 4;

std::string Code(int kind, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "{0C0E%04X-0000-4000-8000-%012X}", kind, n);
  return text;
}
std::string Product(int n) { return Code(1, n); }
std::string Absent(int n) { return Code(2, n); }
std::string Component(int n) { return Code(3, n); }

// A machine with 500 installed products, each of the components used by four of them.
class Machine {
 public:
  Machine() {
    setenv("QUENMARK_MACHINE_ROOT", (scratch_.Path() / "machine").c_str(), 1);
    setenv("TEMP", scratch_.Path().c_str(), 1);
    installer::InstalledStore store;
    for (int i = 0; i < kInstalledProducts; ++i) {
      installer::ProductProperties properties;
      properties[installer::kProductName] = "Product " + std::to_string(i);
      properties[installer::kVersionString] = std::to_string(4 + i % 4) + "." + std::to_string(i % 10);
      properties[installer::kInstallLocation] = "/opt/product" + std::to_string(i) + "/";
      store.RegisterProduct(Product(i), properties);
    }
    for (int c = 0; c < kComponents; ++c) {
      for (int k = 0; k < kClientsPerComponent; ++k) {
        const int client = (c * 7 + k * 13) % kInstalledProducts;
        store.RegisterComponentClient(Component(c), Product(client), "/opt/product" + std::to_string(client) + "/lib");
      }
    }
    built_ = BuildPackage();
  }

  // A new session of the package, as an install check has: its install log
  // holds only what this session wrote. 0 when the package cannot be opened.
  MSIHANDLE OpenSession() const {
    MSIHANDLE session = 0;
    if (!built_) return 0;
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    return MsiOpenPackageA(Package().c_str(), &session) == 0 ? session : 0;
  }

 private:
  std::string Package() const { return (scratch_.Path() / "bench.msi").string(); }

  bool BuildPackage() {
    const fs::path tables = scratch_.Path() / "tables";
    fs::create_directories(tables);
    std::ofstream(tables / "Property.idt") << "Property\tValue\ns72\tl0\nProperty\tProperty\n"
                                           << "ProductCode\t{0C0E0000-0000-4000-8000-000000000001}\n"
                                           << "ProductVersion\t6.0\nProductName\tBench\n";
    testsupport::ProgramRun run;
    run.program = QUENMARK_MSIBUILD;
    run.arguments = {Package(), "-i", (tables / "Property.idt").string()};
    return run.Run().exitStatus == 0;
  }

  testsupport::ScratchFolder scratch_;
  bool built_ = false;
};

// One session for a stretch of the benchmark, closed at its end.
class BenchSession {
 public:
  explicit BenchSession(const Machine& machine) : session_(machine.OpenSession(), true) {
    session_.SetLogPrefix("CheckInstall: ");
  }
  bool IsOpen() const { return session_.MsiHandle() != 0; }
  const msistd::CSession& Get() const { return session_; }

 private:
  msistd::CSession session_;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

// One rule of five kinds in turn; every ten rules make a group, and groups
// alternate between "and" and "or" inside an outer "and".
std::string Rule(int i) {
  const std::string installed = Product(i % kInstalledProducts);
  switch (i % 5) {
    case 0: return "<product relation=\"depend\" id=\"" + installed + "\" minver=\"4.0\" maxver=\"9.9\"/>";
    case 1: return "<product relation=\"incompatible\" id=\"" + Absent(i) + "\"/>";
    case 2:
      return "<product relation=\"incompatible\" remove=\"silent\" id=\"" + installed +
             "\" maxver=\"[ProductVersion]\" label=\"L" + std::to_string(i) + "\"/>";
    case 3: return "<component relation=\"depend\" id=\"" + Component(i % kComponents) + "\" minver=\"5.0\"/>";
    default:
      return "<or><product relation=\"incompatible\" id=\"" + installed +
             "\" minver=\"[ProductVersion]\"/><product relation=\"depend\" optional=\"true\" id=\"" + Absent(i) +
             "\"/></or>";
  }
}

std::string Rules(int count) {
  std::string xml = "<and message=\"[ProductName] can't be installed.\">";
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) xml += (i / 10) % 2 ? "<or>" : "<and>";
    xml += Rule(i);
    if (i % 10 == 9 || i == count - 1) xml += ((i / 10) % 2) ? "</or>" : "</and>";
  }
  return xml + "</and>";
}

std::shared_ptr<coexistence::RuleDocument> Parse(const std::string& xml) {
  std::string problem;
  return coexistence::RuleDocument::Parse(xml.data(), xml.size(), &problem);
}

// What the install check does between reading the rules and deciding.
bool AnnotateAndEvaluate(const msistd::CSession& session, coexistence::RuleNode root) {
  coexistence::InstalledState installed;
  coexistence::AnnotateRules(session, root);
  return coexistence::Evaluate(session, root);
}

// This thread's processor time: other processes on a busy machine do not
// count against either figure of the ratio.
double ThreadMicroseconds() {
  struct timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The thread's processor time that work takes.
template <class Work>
double ElapsedMicroseconds(const Work& work) {
  const double start = ThreadMicroseconds();
  work();
  return ThreadMicroseconds() - start;
}

double Median(std::vector<double> rounds) {
  std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
  return rounds[rounds.size() / 2];
}

// How many log lines one evaluation of xml writes: every line also goes to
// the debugger output, which ends it with a line break.
int LogLinesOfEvaluation(const msistd::CSession& session, const std::string& xml) {
  int lines = 0;
  platform::SetDebugOutputSink(
      [](const std::string& text, void* context) {
        if (text == "\n") ++*static_cast<int*>(context);
      },
      &lines);
  AnnotateAndEvaluate(session, Parse(xml)->DocumentElement());
  platform::SetDebugOutputSink(nullptr, nullptr);
  return lines;
}

// The median time of writing count log lines of the evaluation's kind.
double LogMicroseconds(const msistd::CSession& session, int count) {
  const msistd::CSession log = coexistence::SessionWithPrefix(session, "CheckProduct: ");
  std::vector<double> rounds;
  for (int round = 0; round < 7; ++round) {
    rounds.push_back(ElapsedMicroseconds([&] {
      for (int i = 0; i < count; ++i) log.Log("Checking for product node: {0C0E0001-0000-4000-8000-000000000001}");
    }));
  }
  return Median(rounds);
}

constexpr int kRuleCounts[] = {250, 500, 1000};

void RuleCounts(benchmark::internal::Benchmark* benchmark) {
  for (int count : kRuleCounts) benchmark->Arg(count);
}

void ParseRules(benchmark::State& state) {
  const std::string xml = Rules(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Parse(xml));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseRules)->Apply(RuleCounts)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void EvaluateRules(benchmark::State& state) {
  const Machine& machine = TheMachine();
  if (!BenchSession(machine).IsOpen()) {
    state.SkipWithError("no package session");
    return;
  }
  const std::string xml = Rules(static_cast<int>(state.range(0)));
  for (int i = 0; i < 3; ++i) Parse(xml);  // the first page faults of a growing heap count for neither figure
  // Each round parses the rules, then evaluates them, so both figures are
  // taken on the machine as it is at that moment; the medians leave out the
  // rounds a busy machine slowed down.
  std::vector<double> parses;
  std::vector<double> rounds;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<BenchSession>(machine);
    std::shared_ptr<coexistence::RuleDocument> document;
    parses.push_back(ElapsedMicroseconds([&] { document = Parse(xml); }));
    state.ResumeTiming();
    rounds.push_back(ElapsedMicroseconds([&] {
      benchmark::DoNotOptimize(AnnotateAndEvaluate(session->Get(), document->DocumentElement()));
    }));
    state.PauseTiming();
    session.reset();
    document.reset();
    state.ResumeTiming();
  }
  // After the timed loop: not part of the row's time.
  const double parse = Median(parses);
  const double ratio = Median(rounds) / parse;
  const BenchSession session(machine);
  const double logRatio = LogMicroseconds(session.Get(), LogLinesOfEvaluation(session.Get(), xml)) / parse;
  state.counters["parse_us"] = parse;
  state.counters["ratio"] = ratio;
  state.counters["log_ratio"] = logRatio;
  // The last run of a size is the measured one.
  const std::string rules = std::to_string(state.range(0)) + " rules";
  bench::Ratios()["evaluate " + rules + " / parse"] = ratio;
  bench::Ratios()["log lines alone of evaluating " + rules + " / parse"] = logRatio;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(EvaluateRules)->Apply(RuleCounts)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::RunAndPrintRatios(argc, argv); }
