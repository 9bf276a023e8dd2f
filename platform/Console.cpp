#include "Console.h"

#include <cstdio>

namespace platform {

void ConsoleWrite(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int ConsoleReadChar() { return std::getchar(); }

}  // namespace platform
