// rundll32: loads a library and calls one of its entries with the signature
// rundll32 uses - (window, instance, command-line text, show flag) - passing
// the rest of the command line as the text.
//
//   rundll32 <library>,<entry> [arguments...]
//
// The library path may use "\\"; a bare file name is looked for beside this
// program. An entry that ends the process hands its full exit code to the
// parent through the platform's process layer (1602 and 1603 do not fit a
// POSIX status); an entry that returns ends the program with 0. A library or
// entry that cannot be found gives 1 and a message on stderr.
#include <iostream>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/ThisProcess.h"

namespace {

typedef void (*RundllEntry)(void* window, void* instance, char* commandLine, int show);
constexpr int kShowDefault = 10;

// The library's file: as given when it names a path, else beside this program.
std::string LibraryPath(const std::string& given) {
  const std::string path = platform::NativePath(given);
  if (path.find('/') == std::string::npos) return platform::JoinPath(platform::ProgramDirectory(), path);
  return platform::FullPath(path);
}

}  // namespace

int main(int argc, char** argv) {
  platform::FailWritesPastTheFileSizeLimit();
  if (argc < 2) {
    std::cerr << "usage: rundll32 <library>,<entry> [arguments...]\n";
    return 1;
  }
  const std::string target = argv[1];
  const std::size_t comma = target.rfind(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == target.size()) {
    std::cerr << "rundll32: expected <library>,<entry> but got " << target << "\n";
    return 1;
  }
  const std::string libraryName = target.substr(0, comma);
  const std::string entryName = target.substr(comma + 1);
  std::string commandLine;
  for (int i = 2; i < argc; ++i) commandLine += (i > 2 ? " " : "") + std::string(argv[i]);

  platform::DynamicLibrary library;
  std::string error;
  if (!library.Load(LibraryPath(libraryName), &error)) {
    std::cerr << "rundll32: cannot load " << libraryName << ": " << error << "\n";
    return 1;
  }
  auto entry = reinterpret_cast<RundllEntry>(library.Symbol(entryName));
  if (!entry) {
    std::cerr << "rundll32: " << libraryName << " has no entry " << entryName << "\n";
    return 1;
  }
  std::vector<char> text(commandLine.begin(), commandLine.end());  // the entry may write into it
  text.push_back('\0');
  entry(nullptr, nullptr, text.data(), kShowDefault);
  return 0;
}
