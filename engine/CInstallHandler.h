// CInstallHandler: the engine's contact with installers. It starts a product's
// or tool's installer and waits for it, asks the installer runtime which
// version of a product is installed and compares it with the expected one, and
// copies a save-type tool's file from the medium to a folder the user chose.
// It keeps no state; every operation works on its arguments.
#pragma once

#include "common/CountedString.h"

class CInstallHandler {
 public:
  CInstallHandler();
  ~CInstallHandler();

  // 0 equal, 1 installed is older than expected, 2 installed is newer. The
  // components are compared in pairs, each pair read as one decimal number
  // (9.2 is newer than 9.10); a pair whose decimals are equal but whose
  // components differ as numbers is decided by them (9.10 is newer than 9.1),
  // so only the same version is ever equal. Either text may be null.
  int compareVersions(const char* expected, const char* installed);
  // The program path of an installer command (quoted or up to the first blank); returns 0.
  int getExecutablePath(CountedString command, CountedString& path);
  // The argument text of an installer command, its leading blank kept; returns 0.
  int getArguments(CountedString command, CountedString& arguments);
  // Starts the command line and waits for it: for the named event when one is
  // given, else for the process. The wait for an event also ends once the
  // installer and every process it started have ended. 1 started (after the
  // wait), -1 not started.
  int launchProcess(const char* commandLine, const char* eventName);
  // 0 installed and equal, 1 older, 2 newer, 3 not installed or not askable.
  // installedVersion receives the installed version (empty when none) whenever
  // the installer runtime could be loaded.
  int checkInstalledVersion(const CountedString& productCode, const CountedString& expectedVersion,
                            CountedString& installedVersion);
  // The check of the first of the product codes (separated by ",") that is
  // installed: 0 at the expected version, 1 older, 2 newer; 3 none is.
  int checkInstalledProduct(const CountedString& productCodes, const CountedString& expectedVersion);
  // Runs the installer command from the media directory and checks the product
  // codes (separated by ",") afterwards: -1 not started, else the check of the
  // first installed code (0, 1, 2) or 3. The silent and record file names are
  // passed along by callers and not used.
  int executeInstall(const CountedString& mediaDirectory, CountedString installerCommand,
                     const CountedString& productCodes, const CountedString& expectedVersion,
                     const CountedString& silentFile, const CountedString& recordFile,
                     const CountedString& waitObjectName);
  // Copies the installer command's file (inside the media directory) into the
  // target folder (or the folder of the target file). The number of bytes
  // copied, or -1 the target does not exist, -29 the source does not exist,
  // -39 the source may not or cannot be read, -49 the copy cannot be written.
  int saveInstallTool(const CountedString& mediaDirectory, const CountedString& installerCommand,
                      const CountedString& targetPath);
};
