// DrovanquistCore: the setup engine, one object per process. It holds the
// settings read from the command line and, as the engine grows, every other
// engine component. DrovanquistCore::main is the engine's start-up.
#pragma once

#include "common/CountedString.h"
#include "engine/CInstallHandler.h"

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

  // Reads "mediaconfig.xml" from the current directory into mediaConfigText,
  // productList (with each product's installed state), mediaMessage and
  // finishMessagePath. 1 read; -11 the file cannot be opened; -12 it is not
  // well-formed or has no MediaMessage holding text; a product child's code
  // (-201 ... -222) or -220 for a tool when reading it failed.
  int readMediaconfigFile();
  // Appends the InstalledInfo element of the first of productCodes (separated
  // by ",") that is installed to out and returns 1; otherwise empties out and
  // returns the last check's result (3 not installed); -1 on an error. The
  // name is not read.
  int getInstalledInfoTag(CountedString name, CountedString productCodes, CountedString expectedVersion,
                          CountedString& out);

  const CountedString& getMediaConfigText() const { return mediaConfigText; }
  const CountedString& getProductList() const { return productList; }
  const CountedString& getMediaMessage() const { return mediaMessage; }
  const CountedString& getFinishMessagePath() const { return finishMessagePath; }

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

  // The media configuration (readMediaconfigFile).
  CountedString mediaMessage;
  CountedString mediaConfigText;
  CountedString productList;
  CountedString finishMessagePath;  // empty at construction

  CInstallHandler installHandler;
};
