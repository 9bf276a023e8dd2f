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
// Opens the null device on each of standard input, output and error that is
// closed (a program started with its console streams closed), so that no file
// opened later takes their numbers: console lines would go into that file, and
// programs started later would write into it. Windows keeps these places for
// a program without a console. Called first thing in main.
void KeepStandardStreamsOpen();
// Makes a write that would take a file past the process's file-size limit
// (RLIMIT_FSIZE) fail with EFBIG, as a write past a quota fails on Windows,
// instead of ending the program by SIGXFSZ mid-way through a log, a store or a
// package copy: every writer already reports a failed write and keeps what was
// stored. Called first thing in main.
void FailWritesPastTheFileSizeLimit();

}  // namespace platform
