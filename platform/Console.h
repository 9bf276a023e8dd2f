// The console of a console program: standard output and the one-character read.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

// Writes the text as it stands (never used as a format) and flushes.
void ConsoleWrite(const std::string& text);
// The same for another console stream (standard error). A stream whose reader
// has gone (a pipe to a program that stopped reading) makes the write fail, as
// on Windows, instead of ending the program with SIGPIPE.
void ConsoleWriteTo(std::FILE* stream, const std::string& text);
// Reads one character from standard input; -1 at end of input.
int ConsoleReadChar();

}  // namespace platform
