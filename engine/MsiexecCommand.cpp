#include "engine/MsiexecCommand.h"

#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"

namespace {

const int kProgramLength = 7;  // "msiexec"

bool IsPackageSwitch(const std::string& argument) {
  const CountedString text(argument.c_str());
  return text.Compare(CountedString("/i"), -1, false) || text.Compare(CountedString("/package"), -1, false);
}

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && path[1] == ':');  // a drive letter
}

bool StartsWithParent(const std::string& path) {
  return path.compare(0, 2, "..") == 0 && (path.size() == 2 || path[2] == '\\' || path[2] == '/');
}

std::string AbsolutePackage(const std::string& package, const std::string& mediaRoot) {
  if (StartsWithParent(package)) return platform::FullPath(mediaRoot + platform::NativePath(package.substr(2)));
  if (IsAbsolute(package)) return platform::NativePath(package);
  return platform::FullPath(platform::NativePath(package));
}

// The engine takes the double quotes off the end of an installer's arguments
// (CInstallHandler::getArguments), as the command line of the installer
// service loses them on Windows. The rewrite reads the arguments as they
// reach the service after that trim, made with the same trims of blanks and
// tabs, then of quotes...
std::string WithoutClosingQuotes(const std::string& arguments) {
  CountedString trimmed(arguments.c_str());
  trimmed.TrimRight('\0');
  trimmed.TrimRight('"');
  return trimmed.CStr();
}

// ...and writes its last argument so that the trim finds no quote to take:
// the closing quote goes before the argument's trailing backslashes, which
// then stand single. (Quoted whole, the trim took the closing quote and left
// the backslashes doubled before it in the value: INSTALLDIR="C:\dir\" at the
// end of a command installed to "C:\dir\\".)
std::string QuotedLastArgument(const std::string& argument, bool always) {
  const std::size_t end = argument.find_last_not_of('\\');
  const std::size_t bodyLength = end == std::string::npos ? 0 : end + 1;
  if (bodyLength == argument.size()) return platform::QuoteCommandLineArgument(argument, always);
  return platform::QuoteCommandLineArgument(argument.substr(0, bodyLength), always) + argument.substr(bodyLength);
}

}  // namespace

bool MsiexecCommand::IsMsiexec(const CountedString& command) {
  return command.length >= kProgramLength && command.Compare(CountedString("msiexec"), kProgramLength, false);
}

CountedString MsiexecCommand::MediaRoot(const CountedString& mediaDirectory, const CountedString& programPath) {
  std::string folder = platform::NativePath(mediaDirectory.CStr());
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (folder == ".." || folder == "/..") {
    return platform::DirectoryOf(platform::DirectoryOf(platform::NativePath(programPath.CStr()))).c_str();
  }
  return platform::FullPath(folder.empty() ? "." : folder).c_str();
}

CountedString MsiexecCommand::Rewrite(const CountedString& command, const CountedString& mediaRoot) {
  const std::string rest = command.length > kProgramLength ? command.CStr() + kProgramLength : "";
  // What follows "msiexec" up to the first blank still belongs to the program name.
  const std::size_t nameEnd = rest.find_first_of(" \t");
  std::string rewritten = "Msiexec" + rest.substr(0, nameEnd);
  if (nameEnd == std::string::npos) return rewritten.c_str();

  const std::vector<std::string> arguments =
      platform::SplitInstallerServiceArguments(WithoutClosingQuotes(rest.substr(nameEnd)));
  bool packageNext = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool last = i + 1 == arguments.size();
    const auto quoted = [last](const std::string& argument, bool always) {
      return last ? QuotedLastArgument(argument, always) : platform::QuoteCommandLineArgument(argument, always);
    };
    if (packageNext) {
      rewritten += " " + quoted(AbsolutePackage(arguments[i], mediaRoot.CStr()), true);
      packageNext = false;
      continue;
    }
    rewritten += " " + quoted(arguments[i], false);
    packageNext = IsPackageSwitch(arguments[i]);
  }
  return rewritten.c_str();
}
