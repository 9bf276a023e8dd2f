// DrovanquistCore: the setup engine, one object per process. It holds the
// settings read from the command line and, as the engine grows, every other
// engine component. DrovanquistCore::main is the engine's start-up.
#pragma once

#include "common/CountedString.h"
#include "common/LogFile.h"
#include "engine/CInstallHandler.h"
#include "engine/CMessageMap.h"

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

  // Product display and selection.
  // out = ProductDisplay: the welcome screen, or with finish the finish screen
  // (with the custom finish text when there is one). Returns 1.
  int generateProductDisplayMsg(CountedString& out, bool finish);
  // Reads the product chosen in the ProductSelection in messageText: its
  // CodeName, looked up in the media configuration. 1 selected; -11 no
  // product in the reply; -13 a code name the media configuration does not
  // know (or none); -23 the CodeName could not be read; -12 any other error.
  // Nothing changes unless the result is 1.
  int processProductSelection();
  // out = ProductInstallationStart for the ProductSelection in messageText.
  // 1; -2 a child of its Product failed; -1 any other error (out empty).
  int generateProdInstallMsg(CountedString& out);

  // Tool display, selection and installation requests.
  // Rebuilds toolList and hasTools for the selected product (every product
  // in a resumed run). 0; -1 "mediaconfig.xml" is gone from the current
  // folder (nothing changes); the codes of ToolList::Build.
  int productHasTools();
  // out = ToolDisplay with a freshly built tool list. Returns 1.
  int generateToolDisplayMsg(CountedString& out);
  // Reads the tool chosen in the ToolSelection in messageText: its CodeName,
  // looked up among the listed products' tools in the media configuration, and
  // the chosen save folder. 1 selected; -46 a code name the media
  // configuration does not know (or none); the read codes of
  // ReplyReader::ToolChoice. The tool's values are reset first in every case.
  int processToolSelection();
  // out = ToolInstallationStart for the ToolSelection in messageText. 1; -3 a
  // child of a Tool failed; -2 another child failed; -1 any other error (out empty).
  int generateToolInstallMsg(CountedString& out);

  static constexpr int kUnknownProduct = -13;
  static constexpr int kUnknownTool = -46;

  const CountedString& getMediaConfigText() const { return mediaConfigText; }
  const CountedString& getProductList() const { return productList; }
  const CountedString& getMediaMessage() const { return mediaMessage; }
  const CountedString& getFinishMessagePath() const { return finishMessagePath; }

  DrovanquistCore(const DrovanquistCore&) = delete;
  DrovanquistCore& operator=(const DrovanquistCore&) = delete;

 private:
  friend struct DrovanquistCoreProbe;  // the engine's tests set and read the conversation state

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
  bool hasTools;
  bool firstScreenPending;
  bool toolToSave;
  CountedString messageText;
  CountedString installerCommand;
  CountedString messageName;
  CountedString previousMessageName;
  CountedString waitObjectName;
  CountedString architectureOption;
  CountedString selectedProductCodeName;
  CountedString productCodes;
  CountedString productVersion;
  CountedString toolList;
  CountedString toolCodeName;
  CountedString toolProductCodes;
  CountedString toolVersion;
  CountedString toolSavePath;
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
  CMessageMap messageMap;
  LogFile rovovozLog;
};
