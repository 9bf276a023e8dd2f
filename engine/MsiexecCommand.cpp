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

// The arguments of an installer-service command as the service reads them:
// blanks outside double quotes separate, a double quote opens or closes a
// quoted part, "" inside one stands for a double quote, and a backslash is
// only itself, so that a folder value written PROPERTY="C:\dir\" ends at its
// closing quote. (The C runtime's rules would read \" as a quote and carry
// the switches after it into the value.)
std::vector<std::string> SplitInstallerServiceArguments(const std::string& text) {
  std::vector<std::string> arguments;
  std::string argument;
  bool quoted = false;
  bool started = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        argument.push_back('"');
        ++i;
      } else {
        quoted = !quoted;
      }
      started = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (started) arguments.push_back(argument);
      argument.clear();
      started = false;
    } else {
      argument.push_back(c);
      started = true;
    }
  }
  if (started) arguments.push_back(argument);
  return arguments;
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

  const std::vector<std::string> arguments = SplitInstallerServiceArguments(rest.substr(nameEnd));
  bool packageNext = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (packageNext) {
      rewritten += " " + platform::QuoteCommandLineArgument(AbsolutePackage(arguments[i], mediaRoot.CStr()), true);
      packageNext = false;
      continue;
    }
    rewritten += " " + platform::QuoteCommandLineArgument(arguments[i]);
    packageNext = IsPackageSwitch(arguments[i]);
  }
  return rewritten.c_str();
}
