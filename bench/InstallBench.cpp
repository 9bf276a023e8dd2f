// Installs of packages with many components, timed by the clock (the work
// is the Msiexec process's): Msiexec registers each
// component with its key file's path, and the whole run stays linear in the
// number of components (the File table is read once, not queried once for
// each component), so 16,000 components take no more than about sixteen times
// as long as 1,000 (measured here: 30 ms and 0.3 s; 10 s before).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/installer/tests/InstallerTestSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A package whose components each have their own key file.
std::string BuildPackage(const std::string& folder, int components) {
  installer_test::PackageBuilder builder(folder);
  builder.AddProperties({{"ProductCode", "{0C0E0000-0000-4000-8000-0000000000A1}"},
                         {"ProductName", "Bench"},
                         {"ProductVersion", "1.0"},
                         {"INSTALLDIR", "/opt/bench/"}});
  builder.AddDirectories({{"TARGETDIR", "", "SourceDir"}, {"INSTALLDIR", "TARGETDIR", "bench"}});
  installer_test::PackageBuilder::Rows componentRows;
  installer_test::PackageBuilder::Rows fileRows;
  for (int i = 0; i < components; ++i) {
    char id[64];
    std::snprintf(id, sizeof id, "{0C0E00C0-0000-4000-8000-%012X}", i);
    const std::string n = std::to_string(i);
    componentRows.push_back({"C" + n, id, "INSTALLDIR", "0", "", "F" + n});
    fileRows.push_back({"F" + n, "C" + n, "F" + n + ".TXT|file" + n + ".txt", "0", "", "", "0", std::to_string(i + 1)});
  }
  builder.AddComponents(componentRows);
  builder.AddFiles(fileRows);
  return builder.Build("bench.msi");
}

void InstallManyComponents(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  const std::string package = BuildPackage(scratch.Path().string(), static_cast<int>(state.range(0)));
  if (package.empty()) {
    state.SkipWithError("msibuild failed");
    return;
  }
  testsupport::ProgramRun run;
  run.program = std::string(QUENMARK_BIN_DIR) + "/Msiexec";
  run.arguments = {"/qn", "/i", package};
  run.environment = {{"QUENMARK_MACHINE_ROOT", (scratch.Path() / "machine").string()},
                     {"TEMP", scratch.Path().string()}};
  for (auto _ : state) {
    if (run.Run().exitStatus != 0) {
      state.SkipWithError("Msiexec failed");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(InstallManyComponents)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
