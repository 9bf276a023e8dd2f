#include "platform/CommandLine.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program path: no backslash rules, only quotes decide where it ends.
std::size_t TakeProgramPath(const std::string& line, std::size_t pos, std::string* path) {
  if (line[pos] == '"') {
    std::size_t close = line.find('"', pos + 1);
    if (close == std::string::npos) {
      *path = line.substr(pos + 1);
      return line.size();
    }
    *path = line.substr(pos + 1, close - pos - 1);
    return close + 1;
  }
  std::size_t end = pos;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  *path = line.substr(pos, end - pos);
  return end;
}

// One argument after the program path; returns the position after it. With
// backslashRules off, a backslash is only itself.
std::size_t TakeArgument(const std::string& line, std::size_t pos, std::string* arg, bool backslashRules) {
  bool quoted = false;
  while (pos < line.size()) {
    char c = line[pos];
    if (IsBlank(c) && !quoted) break;
    if (c == '\\' && backslashRules) {
      std::size_t run = 0;
      while (pos < line.size() && line[pos] == '\\') {
        ++run;
        ++pos;
      }
      if (pos < line.size() && line[pos] == '"') {
        arg->append(run / 2, '\\');
        if (run % 2 == 1) {
          arg->push_back('"');
          ++pos;
        }
        // An even run leaves the quote to the next round, where it toggles quoting.
      } else {
        arg->append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
        arg->push_back('"');
        pos += 2;
        continue;
      }
      quoted = !quoted;
      ++pos;
      continue;
    }
    arg->push_back(c);
    ++pos;
  }
  return pos;
}

std::size_t SkipBlanks(const std::string& line, std::size_t pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  return pos;
}

// The arguments from pos on, each taken by TakeArgument.
void TakeArguments(const std::string& line, std::size_t pos, bool backslashRules, std::vector<std::string>* args) {
  while ((pos = SkipBlanks(line, pos)) < line.size()) {
    std::string arg;
    pos = TakeArgument(line, pos, &arg, backslashRules);
    args->push_back(arg);
  }
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::size_t pos = SkipBlanks(commandLine, 0);
  if (pos >= commandLine.size()) return args;
  std::string program;
  pos = TakeProgramPath(commandLine, pos, &program);
  args.push_back(program);
  TakeArguments(commandLine, pos, true, &args);
  return args;
}

std::vector<std::string> SplitInstallerServiceArguments(const std::string& arguments) {
  std::vector<std::string> args;
  TakeArguments(arguments, 0, false, &args);
  return args;
}

std::string QuoteCommandLineArgument(const std::string& argument, bool always) {
  if (!always && !argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote are doubled as well.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace platform
