// DrovanquistCore: the setup engine, one object per process. It holds the
// settings read from the command line and, as the engine grows, every other
// engine component. DrovanquistCore::main is the engine's start-up.
#pragma once

#include "common/CountedString.h"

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
  int runUnattended();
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
};
