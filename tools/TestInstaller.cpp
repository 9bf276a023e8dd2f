// test-installer: an installer stand-in for tests. It carries out its options
// in the order given:
//   --record FILE          write the working folder ("cwd=...") and every
//                          argument ("arg=...") to FILE, one per line
//   --signal NAME          set the named event NAME
//   --sleep MS             keep running for MS milliseconds
//   --wait-for FILE MS     keep running until FILE exists, at most MS milliseconds
//   --register CODE NAME VERSION
//                          register the product in the installed-products
//                          store with the registration program "msireg"
//   --remove CODE          remove the product from the store the same way
//   --exit CODE            end at once with the Windows exit code CODE
// Arguments that do not begin with "--" (an installer's own switches such as
// /q) are only recorded. Without --exit it ends with 0; an unknown or
// incomplete option, a record that cannot be written, an event that cannot be
// set or a registration that fails ends it with 99 at once.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/NamedEvent.h"
#include "platform/Process.h"
#include "platform/ThisProcess.h"

namespace {

int Fail(const std::string& text) {
  std::fprintf(stderr, "test-installer: %s\n", text.c_str());
  return 99;
}

bool Record(const std::string& file, int argc, char** argv) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "cwd=" << platform::CurrentDirectory() << "\n";
  for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  out.close();
  return !out.fail();
}

bool SetEvent(const std::string& name) {
  std::string error;
  std::unique_ptr<platform::NamedEvent> event = platform::NamedEvent::Open(name, &error);
  if (!event) std::fprintf(stderr, "test-installer: %s\n", error.c_str());
  return event && event->Signal();
}

void WaitForFile(const std::string& file, int maxMilliseconds) {
  for (int waited = 0; waited < maxMilliseconds && !platform::PathExists(file); waited += 10)
    platform::SleepMilliseconds(10);
}

// Runs the registration program that lies beside this program, as an
// installer would, and reports whether it succeeded.
bool RunRegistration(const std::vector<std::string>& args) {
  std::string line = "\"" + platform::JoinPath(platform::ProgramDirectory(), "msireg") + "\"";
  for (const std::string& arg : args) line += " " + platform::QuoteCommandLineArgument(arg);
  platform::Process msireg;
  std::string error;
  if (!msireg.Start(line, std::string(), &error)) {
    std::fprintf(stderr, "test-installer: %s\n", error.c_str());
    return false;
  }
  msireg.Wait();
  int code = -1;
  return msireg.ExitCode(&code) && code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    auto needs = [&](int count) { return i + count < argc; };
    if (option == "--record" && needs(1)) {
      if (!Record(argv[++i], argc, argv)) return Fail("cannot record to " + std::string(argv[i]));
    } else if (option == "--signal" && needs(1)) {
      if (!SetEvent(argv[++i])) return Fail("cannot set event " + std::string(argv[i]));
    } else if (option == "--sleep" && needs(1)) {
      platform::SleepMilliseconds(std::atoi(argv[++i]));
    } else if (option == "--wait-for" && needs(2)) {
      std::string file = argv[++i];
      WaitForFile(file, std::atoi(argv[++i]));
    } else if (option == "--register" && needs(3)) {
      std::vector<std::string> args = {"register", argv[i + 1], argv[i + 2], argv[i + 3]};
      i += 3;
      if (!RunRegistration(args)) return Fail("cannot register " + args[1]);
    } else if (option == "--remove" && needs(1)) {
      std::string code = argv[++i];
      if (!RunRegistration({"remove", code})) return Fail("cannot remove " + code);
    } else if (option == "--exit" && needs(1)) {
      platform::ExitProcessWithCode(std::atoi(argv[++i]));
    } else if (option.compare(0, 2, "--") != 0) {
      continue;
    } else {
      return Fail("unknown or incomplete option " + option);
    }
  }
  return 0;
}
