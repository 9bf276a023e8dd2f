// Windows-style command lines: one text holding the program path and its
// arguments, split into an argument vector the way Windows programs split it.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Splits a command line by the rules of the Windows C runtime:
// - The program path (first element) ends at the closing double quote when it
//   starts with one, else at the first blank or tab; backslashes in it are literal.
// - Other arguments are separated by blanks and tabs outside double quotes.
// - 2n backslashes before a double quote give n backslashes, and the quote opens
//   or closes a quoted part; 2n+1 backslashes before it give n backslashes and a
//   literal double quote. Backslashes before anything else stay as they are.
// - Inside a quoted part, two double quotes give one literal double quote.
// An empty or all-blank command line gives an empty vector.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Splits the arguments of an installer-service command (no program path) as
// that service reads them: as the arguments of SplitCommandLine, but a
// backslash is only itself, so that a folder value written PROPERTY="C:\dir\"
// ends at its closing quote. (The C runtime's rules would read \" as a quote
// and carry the switches after it into the value.)
std::vector<std::string> SplitInstallerServiceArguments(const std::string& arguments);

// Quotes one argument (not the program path) so that SplitCommandLine gives it
// back unchanged: texts without blanks, tabs and double quotes stay as they
// are; others are put in double quotes, with backslashes doubled where they
// precede a double quote. With always set, every argument is put in double
// quotes (a path that must read as one argument whatever it holds).
std::string QuoteCommandLineArgument(const std::string& argument, bool always = false);

}  // namespace platform
