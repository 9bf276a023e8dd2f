// The console of a console program: standard output and the one-character read.
#pragma once
#include <string>

namespace platform {

// Writes the text as it stands (never used as a format) and flushes.
void ConsoleWrite(const std::string& text);
// Reads one character from standard input; -1 at end of input.
int ConsoleReadChar();

}  // namespace platform
