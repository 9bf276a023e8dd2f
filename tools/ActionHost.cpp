// actionhost: runs custom actions the way the installer does, for tests and
// for trying actions by hand. It opens a package, makes a session with the UI
// level, run modes and scripted answers of its command line, and runs either
// a script of actions of the package by name (as MsiDoAction runs them, as a
// dialog's events would: several actions in one session, with property
// changes in between) or one entry of a given library, called with the session
// handle. It prints the results and the session's install log.
//
//   actionhost <package> (--action <name> | --library <file> --entry <name>)
//              [--ui <level>] [--property <Name>=<value>]... [--answer <n>]...
//              [--mode <n>]... [--set <Name>=<value>]... [--show <Name>]...
//
// --ui is the UI level, 1 to 5 (default 2, none); --answer queues an answer
// for the action's messages; --mode sets a run mode, 0 to 31. The --property
// values are set before anything runs. --action, --set and --show are steps
// taken in the order given: an action runs, a property is set (an empty value
// deletes it), a property's value is printed. The script stops after an
// action whose result is not 0. With --library and --entry, the --set values
// are set before the entry is called and the --show values printed after it.
// Output: "Result: <code>" for each action run and "Property <Name>=<value>"
// for each --show, in order, then "Install log:" and the log's lines.
// Exit code: the result of the last action run (the full code reaches a
// parent that started the host through the platform's process layer); 1639
// for a wrong command line, 1619 when the package cannot be opened, 1603 when
// the library or its entry cannot be loaded.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "MsiText.h"
#include "platform/Console.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/installer/MsiApi.h"

namespace {

constexpr int kInvalidCommandLine = 1639;

const char* const kUsage =
    "usage: actionhost <package> (--action <name> | --library <file> --entry <name>)\n"
    "                  [--ui <level>] [--property <Name>=<value>]... [--answer <n>]... [--mode <n>]...\n"
    "                  [--set <Name>=<value>]... [--show <Name>]...   (--action, --set and --show run in order)\n";

// One step of the script: set a property, run an action, show a property.
struct Step {
  enum class Kind { Property, Action, Show };
  Kind kind;
  std::string name;
  std::string value;
};

struct Options {
  std::string package;
  std::string library;
  std::string entry;
  INSTALLUILEVEL uiLevel = INSTALLUILEVEL_NONE;
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<Step> steps;
  std::vector<INT> answers;
  std::vector<UINT> modes;
};

bool ParseNumber(const std::string& text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

bool Parse(const std::vector<std::string>& args, Options* options, std::string* problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      if (!options->package.empty()) return *problem = "more than one package: " + arg, false;
      options->package = arg;
      continue;
    }
    if (i + 1 >= args.size()) return *problem = "option " + arg + " needs a value", false;
    const std::string& value = args[++i];
    long number = 0;
    if (arg == "--action") {
      options->steps.push_back(Step{Step::Kind::Action, value, ""});
    } else if (arg == "--show") {
      options->steps.push_back(Step{Step::Kind::Show, value, ""});
    } else if (arg == "--library") {
      options->library = value;
    } else if (arg == "--entry") {
      options->entry = value;
    } else if (arg == "--property" || arg == "--set") {
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) return *problem = arg + " needs Name=value", false;
      if (arg == "--set") {
        options->steps.push_back(Step{Step::Kind::Property, value.substr(0, equals), value.substr(equals + 1)});
      } else {
        options->properties.emplace_back(value.substr(0, equals), value.substr(equals + 1));
      }
    } else if (arg == "--ui" && ParseNumber(value, &number) && number >= 1 && number <= 5) {
      options->uiLevel = static_cast<INSTALLUILEVEL>(number);
    } else if (arg == "--answer" && ParseNumber(value, &number)) {
      options->answers.push_back(static_cast<INT>(number));
    } else if (arg == "--mode" && ParseNumber(value, &number) && number >= 0 && number <= 31) {
      options->modes.push_back(static_cast<UINT>(number));
    } else {
      return *problem = "unknown option or bad value: " + arg + " " + value, false;
    }
  }
  if (options->package.empty()) return *problem = "no package named", false;
  bool byName = false;
  for (const Step& step : options->steps) byName = byName || step.kind == Step::Kind::Action;
  const bool byEntry = !options->library.empty() || !options->entry.empty();
  if (byName == byEntry) return *problem = "name either --action or --library with --entry", false;
  if (byEntry && (options->library.empty() || options->entry.empty())) {
    return *problem = "--library and --entry go together", false;
  }
  return true;
}

// Calls an entry of a library with the session handle, as the installer calls
// a custom action.
UINT RunLibraryEntry(MSIHANDLE session, const Options& options) {
  typedef UINT (*ActionEntry)(MSIHANDLE);
  platform::DynamicLibrary library;
  std::string error;
  if (!library.Load(platform::FullPath(platform::NativePath(options.library)), &error)) {
    std::cerr << "actionhost: cannot load " << options.library << ": " << error << "\n";
    return ERROR_INSTALL_FAILURE;
  }
  auto entry = reinterpret_cast<ActionEntry>(library.Symbol(options.entry));
  if (!entry) {
    std::cerr << "actionhost: " << options.library << " has no entry " << options.entry << "\n";
    return ERROR_INSTALL_FAILURE;
  }
  return entry(session);
}

// Takes the steps in order, or only those of one kind; the result of the last
// action run (0 when none ran).
UINT RunScript(MSIHANDLE session, const std::vector<Step>& steps, std::optional<Step::Kind> only = std::nullopt) {
  UINT result = ERROR_SUCCESS;
  for (const Step& step : steps) {
    if (only && step.kind != *only) continue;
    switch (step.kind) {
      case Step::Kind::Property:
        MsiSetPropertyA(session, step.name.c_str(), step.value.c_str());
        break;
      case Step::Kind::Show:
        std::cout << "Property " << step.name << "=" << hosttext::Property(session, step.name) << "\n";
        break;
      case Step::Kind::Action:
        result = MsiDoActionA(session, step.name.c_str());
        std::cout << "Result: " << result << "\n";
        if (result != ERROR_SUCCESS) return result;  // a failed action ends the run, as in a dialog
        break;
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  platform::FailWritesPastTheFileSizeLimit();
  Options options;
  std::string problem;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), &options, &problem)) {
    std::cerr << "actionhost: " << problem << "\n" << kUsage;
    platform::ExitProcessWithCode(kInvalidCommandLine);
  }
  MsiSetInternalUI(options.uiLevel, nullptr);
  for (INT answer : options.answers) QmMsiQueueAnswer(answer);
  MSIHANDLE session = 0;
  const UINT opened = MsiOpenPackageA(options.package.c_str(), &session);
  if (opened != ERROR_SUCCESS) {
    std::cerr << "actionhost: cannot open the package " << options.package << " (" << opened << ")\n";
    platform::ExitProcessWithCode(ERROR_INSTALL_PACKAGE_OPEN_FAILED);
  }
  for (const auto& property : options.properties) {
    MsiSetPropertyA(session, property.first.c_str(), property.second.c_str());
  }
  for (UINT mode : options.modes) QmMsiSetRunMode(session, static_cast<MSIRUNMODE>(mode), 1);

  UINT result = ERROR_SUCCESS;
  if (options.library.empty()) {
    result = RunScript(session, options.steps);
  } else {
    // One entry: the properties are set before it, the shown ones after it.
    RunScript(session, options.steps, Step::Kind::Property);
    result = RunLibraryEntry(session, options);
    std::cout << "Result: " << result << "\n";
    RunScript(session, options.steps, Step::Kind::Show);
  }
  std::cout << "Install log:\n" << hosttext::InstallLog(session);
  std::cout.flush();
  MsiCloseHandle(session);
  platform::ExitProcessWithCode(static_cast<int>(result));
}
