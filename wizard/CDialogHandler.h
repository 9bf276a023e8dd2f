// CDialogHandler: turns one engine request into one modal wizard screen and
// builds the reply. It keeps what lasts from one request to the next: the
// echoes of the products it was sent, the folder chosen last for saving a
// tool and, through the shared data, the tools the user chose (the tool list
// holds each tool's echo). A
// handler that leaves the reply empty ends the wizard; it has then told the
// engine with "UIShutdownInput" first.
#pragma once

#include "common/CountedString.h"
#include "wizard/SaveFolderDialog.h"

class CWizardData;

class CDialogHandler {
 public:
  static constexpr int kSlots = 11;  // slots 1 to 10 are used

  explicit CDialogHandler(CWizardData* wizardData);
  virtual ~CDialogHandler();
  CDialogHandler(const CDialogHandler&) = delete;
  CDialogHandler& operator=(const CDialogHandler&) = delete;

  // channelPath: the folder that holds "msg"; basePath: the working directory + "/",
  // the medium's root, which also becomes the media path of the product screen.
  int Init(const CountedString& channelPath, const CountedString& basePath);
  // Tells the engine that the wizard is closing, through an adapter of its own.
  int SendShutdown();
  // 0 and the trimmed value of the first element of that name; -1 when there is none.
  int CheckTagValue(const CountedString& text, const char* name, CountedString& value);
  // The request's Message text split into the shared screen title and subtitle.
  void SetScreenHeader(const CountedString& request);
  // The Message (GetScreenHeader) or Error (GetErrorMessage) child of the
  // first element named block: 1, or -1 when there is no such block.
  int GetScreenHeader(const CountedString& request, CountedString& text, const char* block);
  int GetErrorMessage(const CountedString& request, CountedString& text, const char* block);

  // The screen handlers: the request's whole text in, the reply and its name out.
  int ProductDisplay(const CountedString& request, CountedString& reply, CountedString& replyName);
  int ToolDisplay(const CountedString& request, CountedString& reply, CountedString& replyName);
  int LaunchError(const CountedString& request, CountedString& reply, CountedString& replyName);
  // A tool's file could not be saved: the error screen with the request's
  // texts, then the answer to the last tool request (lastToolRequest).
  int ToolSaveError(const CountedString& request, const CountedString& lastToolRequest, CountedString& reply,
                    CountedString& replyName);

  // Asks for the folder to save fileName into: 1 with saveFolder set, -1 when cancelled.
  int ChooseSaveFolder(const CountedString& fileName);

  const CountedString& SaveFolder() const { return saveFolder; }
  const CountedString& MediaPath() const { return mediaPath; }
  int ProductCount() const { return productCount; }

  // The file name of a tool's installer text: the part after its last
  // separator (the whole text when it has none, or only a leading one); of a
  // text that begins with a double quote, only the path up to the next one.
  static CountedString InstallerFileName(const CountedString& installer);

 private:
  // A request's text parsed once for all the readers of one handler.
  struct Request;
  int CheckTagValue(const Request& request, const char* name, CountedString& value);
  void SetScreenHeader(const Request& request);
  int ShowError(const CountedString& request, const char* logPrefix, CountedString& message, CountedString& error);
  // The child element of that name of the first element named block; reader
  // names the reading in the log.
  int GetBlockChild(const Request& request, CountedString& text, const char* block, const char* child,
                    const char* reader);
  // The engine reports that the tool answered last failed: it no longer
  // counts among the chosen tools (the finish screen says whether any was done).
  void ForgetFailedTool();
  int AnswerWithNextTool(const CountedString& productElements, CountedString& reply, CountedString& replyName);
  int EndWithShutdown(CountedString& reply, CountedString& replyName, int result);
  // A request the handler could not read: logged, the engine told, the wizard ends.
  int EndAfterFailedRead(bool missingDisplayName, const char* handler, const CountedString& failure,
                         CountedString& reply, CountedString& replyName);

  CountedString saveFolder;
  CountedString productXml[kSlots];
  int productCount = 0;
  CountedString channelPath;
  CountedString mediaPath;
  CountedString basePath;
  CWizardData* wizardData;
  SaveFolderDialog saveDialog;
};
