// The tool screen, the tool choice and the tool installation notice of the
// engine object.
#include <fstream>

#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "engine/DrovanquistCore.h"
#include "engine/MediaCatalog.h"
#include "engine/ReplyReader.h"
#include "engine/ToolList.h"
#include "engine/UiMessageText.h"
#include "platform/FileSystem.h"

namespace {

// The file is there and may be read (it is closed again at once).
bool CanOpenForReading(const char* path) {
  if (!platform::IsRegularFile(path)) return false;
  std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

}  // namespace

bool DrovanquistCore::listsEveryProduct() const {
  // A resumed run does not know the interrupted run's selection: it lists
  // every product until a product is chosen in this run.
  return !firstScreenPending && selectedProductCodeName.length == 0;
}

int DrovanquistCore::productHasTools() {
  if (!CanOpenForReading(kMediaConfigPath)) {
    globalLog.WriteLine(CountedString("\r\nDrovanquistCore::productHasTools() - Failed to open mediaconfig file : ") +
                            kMediaConfigPath,
                        true);
    return -1;
  }
  return ToolList::Build(
      mediaConfigText, selectedProductCodeName, listsEveryProduct(),
      [this](const CountedString& name, const CountedString& codes, const CountedString& version,
             CountedString& out) { return getInstalledInfoTag(name, codes, version, out); },
      toolList, hasTools);
}

int DrovanquistCore::generateToolDisplayMsg(CountedString& out) {
  productHasTools();
  out = toolDisplayOfCurrentList(messageName);
  return 1;
}

CountedString DrovanquistCore::toolDisplayOfCurrentList(const CountedString& textKey) {
  CountedString screenText;
  messageMap.GetMessageGUI(textKey, uimsg::kToolDisplay, screenText, true);
  return UiMessageText::ToolDisplayRequest(screenText, toolList);
}

int DrovanquistCore::processToolSelection() {
  globalLog.WriteLine("\nDrovanquistCore::processToolSelection() :- \n " + messageText + "\n", true);
  // Nothing of an earlier choice carries over into this one but the save
  // folder, which a reply without a ToolSavePath leaves as it was.
  toolCodeName = CountedString();
  toolProductCodes = CountedString();
  toolVersion = CountedString();
  installerCommand = CountedString();
  waitObjectName = CountedString();
  toolToSave = false;

  CountedString codeName;
  bool hasSavePath = false;
  CountedString savePath;
  const int read = ReplyReader::ToolChoice(messageText, codeName, hasSavePath, savePath);
  if (read != 1) return read;
  // The folder is the user's own choice; what is copied or run comes from the
  // media configuration, never from the reply.
  if (hasSavePath) toolSavePath = savePath;
  MediaTool tool;
  if (codeName.length == 0 ||
      MediaCatalog::FindTool(mediaConfigText, selectedProductCodeName, listsEveryProduct(), codeName, tool) !=
          MediaCatalog::kFound) {
    globalLog.WriteLine("\r\nDrovanquistCore::processToolSelection() - Refused: the media configuration has no tool "
                        "of the code name \"" +
                            codeName + "\" for the selected product",
                        true);
    return kUnknownTool;
  }
  toolCodeName = tool.codeName;
  toolProductCodes = tool.productCodes;
  toolVersion = tool.version;
  installerCommand = tool.installer;
  waitObjectName = tool.waitObjectName;
  toolToSave = tool.toSave;
  rovovozLog.Write("\r\nSelected Tool Code: " + toolCodeName, false);
  return 1;
}

int DrovanquistCore::generateToolInstallMsg(CountedString& out) {
  out = CountedString();
  CountedString productText;
  const int read = ReplyReader::ToolInstallText(messageText, productText);
  if (read != 1) return read;
  out = UiMessageText::ToolInstallationStartRequest(productText);
  return 1;
}
