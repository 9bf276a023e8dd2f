// Installs of packages with many components, timed by the clock (the work
// is the Msiexec process's): Msiexec registers each
// component with its key file's path, and the whole run stays linear in the
// number of components (the File table is read once, not queried once for
// each component), so 16,000 components take no more than about sixteen times
// as long as 1,000 (measured here: 30 ms and 0.3 s; 10 s before).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// One table in msibuild's text form: column names, column types, the table's
// name with its key column, then the rows.
void WriteTable(const fs::path& file, const std::string& header, const std::string& rows) {
  std::ofstream(file) << header << rows;
}

// A package whose components each have their own key file.
bool BuildPackage(const fs::path& folder, int components, std::string* package) {
  const fs::path tables = folder / "tables";
  fs::create_directories(tables);
  WriteTable(tables / "Property.idt", "Property\tValue\ns72\tl0\nProperty\tProperty\n",
             "ProductCode\t{0C0E0000-0000-4000-8000-0000000000A1}\nProductName\tBench\nProductVersion\t1.0\n"
             "INSTALLDIR\t/opt/bench/\n");
  WriteTable(tables / "Directory.idt", "Directory\tDirectory_Parent\tDefaultDir\ns72\tS72\tl255\nDirectory\tDirectory\n",
             "TARGETDIR\t\tSourceDir\nINSTALLDIR\tTARGETDIR\tbench\n");
  std::string componentRows;
  std::string fileRows;
  for (int i = 0; i < components; ++i) {
    char id[64];
    std::snprintf(id, sizeof id, "{0C0E00C0-0000-4000-8000-%012X}", i);
    const std::string n = std::to_string(i);
    componentRows += "C" + n + "\t" + id + "\tINSTALLDIR\t0\t\tF" + n + "\n";
    fileRows += "F" + n + "\tC" + n + "\tF" + n + ".TXT|file" + n + ".txt\t0\t\t\t0\t" + std::to_string(i + 1) + "\n";
  }
  WriteTable(tables / "Component.idt",
             "Component\tComponentId\tDirectory_\tAttributes\tCondition\tKeyPath\ns72\tS38\ts72\ti2\tS255\tS72\n"
             "Component\tComponent\n",
             componentRows);
  WriteTable(tables / "File.idt",
             "File\tComponent_\tFileName\tFileSize\tVersion\tLanguage\tAttributes\tSequence\n"
             "s72\ts72\tl255\ti4\tS72\tS20\tI2\ti2\nFile\tFile\n",
             fileRows);
  *package = (folder / "bench.msi").string();
  testsupport::ProgramRun run;
  run.program = QUENMARK_MSIBUILD;
  run.arguments = {*package};
  for (const char* table : {"Property", "Directory", "Component", "File"})
    run.arguments.insert(run.arguments.end(), {"-i", (tables / (std::string(table) + ".idt")).string()});
  return run.Run().exitStatus == 0;
}

void InstallManyComponents(benchmark::State& state) {
  testsupport::ScratchFolder scratch;
  std::string package;
  if (!BuildPackage(scratch.Path(), static_cast<int>(state.range(0)), &package)) {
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
