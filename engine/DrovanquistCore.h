// DrovanquistCore: the setup engine, one object per process. It holds the
// settings read from the command line and, as the engine grows, every other
// engine component. DrovanquistCore::main is the engine's start-up.
#pragma once

#include <fstream>
#include <vector>

#include "common/CountedString.h"
#include "engine/CInstallHandler.h"
#include "engine/InstallListEntry.h"

class DrovanquistCore {
 public:
  // The one engine object, built on the first call and destroyed by the
  // runtime's exit processing after main has returned.
  static DrovanquistCore& getInstance();

  // The start-up: opens the engine log, reads the options and takes the road
  // they choose; the result is the process exit code (a Windows code).
  static int main(int argc, char** argv);
  // Prints the build-version block; returns 0.
  static int printBuildVersion();

  // mediaDirectory = the part of path before the first occurrence of fileName
  // (all of path when it does not occur), followed by "..\\". Returns 1.
  int setMediaDirectory(CountedString path, CountedString fileName);

  // The unattended run (DrovanquistCoreSilent.cpp): installs the suitable
  // tools of the first product, or those the silent configuration file names,
  // one after the other. The number of installs that did not end with the
  // expected version (at most 255); negative when the media configuration or
  // the named silent configuration file cannot be used.
  int runSilent();
  // currentArchitecture = "ZR-32", "ZR-64" or "ZR64X"; returns 0.
  int FindCurrentArchitecture();
  // Fills installList. 0 done; -1 the media configuration cannot be used; -2 a
  // tool element cannot be read; -11 the silent configuration file cannot be
  // opened; -12 it is not well-formed.
  int ReadSilentConfiguration();
  // Runs the selected entries; the number of them whose result was not 0.
  int runInstallList();
  // Writes the line and a line break to the silent log (when open) and the console; returns 0.
  int printSilent(CountedString line);

  DrovanquistCore(const DrovanquistCore&) = delete;
  DrovanquistCore& operator=(const DrovanquistCore&) = delete;

 private:
  DrovanquistCore();
  ~DrovanquistCore();

  // Reads argv[1] onward. False when an option ends the run; *exitCode then
  // holds the program's result.
  bool readOptions(int argc, char** argv, bool* textUiMode, bool* launchPermitted, int* exitCode);
  void takeSilentOption(int argc, char** argv, int* index);
  void takeRecordOption(int argc, char** argv, int* index);
  // programFileName from argv[0], then the media directory.
  void takeProgramLocation(const char* argv0);
  int runRequestLoop(bool textUiMode);

  // Members in the engine's declaration order; the components of the request
  // loop and the unattended run join them where they belong.
  CountedString architectureOption;
  CountedString mediaDirectory;
  CountedString programFileName;
  bool silentMode;
  bool recordMode;
  CountedString silentFile;
  CountedString recordFile;
  CountedString textUiPathOption;

  // Engine members the unattended run shares with the request loop.
  CountedString mediaConfigText;
  CountedString productList;
  CountedString mediaMessage;
  CountedString finishMessagePath;
  CountedString waitObjectName;
  CInstallHandler installHandler;
  int readMediaconfigFile();

  // The unattended run's own members.
  std::vector<InstallListEntry> installList;
  CountedString currentArchitecture;
  std::ofstream silentLog;
};
