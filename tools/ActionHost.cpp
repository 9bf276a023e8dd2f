// actionhost: runs one custom action the way the installer does, for tests and
// for trying actions by hand. It opens a package, makes a session with the UI
// level, properties and scripted answers of its command line, runs one action
// - an action of the package by name (as MsiDoAction runs it) or an entry of a
// given library, called with the session handle - and prints the result and
// the session's install log.
//
//   actionhost <package> (--action <name> | --library <file> --entry <name>)
//              [--ui <level>] [--property <Name>=<value>]... [--answer <n>]...
//              [--mode <n>]...
//
// Output: "Result: <code>", then "Install log:" and the log's lines.
// Exit code: the action's result (the full code reaches a parent that started
// the host through the platform's process layer); 1639 for a wrong command
// line, 1619 when the package cannot be opened, 1603 when the library or its
// entry cannot be loaded.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "MsiText.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/installer/MsiApi.h"

namespace {

constexpr int kInvalidCommandLine = 1639;

const char* const kUsage =
    "usage: actionhost <package> (--action <name> | --library <file> --entry <name>)\n"
    "                  [--ui <level>] [--property <Name>=<value>]... [--answer <n>]... [--mode <n>]...\n";

struct Options {
  std::string package;
  std::string action;
  std::string library;
  std::string entry;
  INSTALLUILEVEL uiLevel = INSTALLUILEVEL_NONE;
  std::vector<std::pair<std::string, std::string>> properties;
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
      options->action = value;
    } else if (arg == "--library") {
      options->library = value;
    } else if (arg == "--entry") {
      options->entry = value;
    } else if (arg == "--property") {
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) return *problem = "--property needs Name=value", false;
      options->properties.emplace_back(value.substr(0, equals), value.substr(equals + 1));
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
  const bool byName = !options->action.empty();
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

}  // namespace

int main(int argc, char** argv) {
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

  const UINT result = options.action.empty() ? RunLibraryEntry(session, options)
                                             : MsiDoActionA(session, options.action.c_str());
  std::cout << "Result: " << result << "\n";
  std::cout << "Install log:\n" << hosttext::InstallLog(session);
  std::cout.flush();
  MsiCloseHandle(session);
  platform::ExitProcessWithCode(static_cast<int>(result));
}
