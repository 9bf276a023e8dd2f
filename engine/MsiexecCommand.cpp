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

  const std::vector<std::string> arguments = platform::SplitInstallerServiceArguments(rest.substr(nameEnd));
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
