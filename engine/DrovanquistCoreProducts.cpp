// The product screen and the product choice of the engine object.
#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "engine/DrovanquistCore.h"
#include "engine/MediaCatalog.h"
#include "engine/ReplyReader.h"
#include "engine/UiMessageText.h"

int DrovanquistCore::generateProductDisplayMsg(CountedString& out, bool finish) {
  return productDisplay(out, finish, messageName);
}

int DrovanquistCore::productDisplay(CountedString& out, bool finish, const CountedString& textKey) {
  const CountedString eventPart = finish ? UiMessageText::FinishEventPart(finishMessagePath) : CountedString();
  CountedString screenText;
  messageMap.GetMessageGUI(textKey, uimsg::kProductDisplay, screenText, true);
  out = UiMessageText::ProductDisplayRequest(screenText, productList, eventPart);
  return 1;
}

int DrovanquistCore::processProductSelection() {
  globalLog.WriteLine("\nProduct Selection: \n " + messageText + "\n", true);
  CountedString codeName;
  bool hasCodeName = false;
  const int read = ReplyReader::ProductCodeName(messageText, codeName, hasCodeName);
  if (read != 1) return read;
  // Everything the engine runs or waits on comes from its own media
  // configuration; the reply only names the product.
  MediaProduct product;
  if (!hasCodeName || MediaCatalog::FindProduct(mediaConfigText, codeName, product) != MediaCatalog::kFound) {
    globalLog.WriteLine("\r\nDrovanquistCore::processProductSelection() - Refused: the media configuration has no "
                        "product of the code name \"" +
                            codeName + "\"",
                        true);
    return kUnknownProduct;
  }
  selectedProductCodeName = product.codeName;
  messageMap.setProductName(product.displayName);
  rovovozLog.Write("\r\nProduct Selected: " + product.displayName + " ", false);
  installerCommand = product.installer;
  productCodes = product.productCodes;
  productVersion = product.version;
  // A product install never waits on an event that a tool named.
  waitObjectName = product.waitObjectName;
  globalLog.WriteLine("\r\nDrovanquistCore::processProductSelection() - Selected product: " + selectedProductCodeName,
                      true);
  return 1;
}

int DrovanquistCore::generateProdInstallMsg(CountedString& out) {
  out = CountedString();
  CountedString productText;
  const int read = ReplyReader::ProductInstallText(messageText, productText);
  if (read != 1) return read;
  CountedString installed;
  getInstalledInfoTag(selectedProductCodeName, productCodes, productVersion, installed);
  out = UiMessageText::ProductInstallationStartRequest(productText, installed);
  return 1;
}
