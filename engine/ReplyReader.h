// ReplyReader: reads the user interface's selection replies (ProductSelection,
// ToolSelection) for the engine object. Only the code names and the chosen save
// folder are taken from a reply; the installation notices echo the reply's
// elements back to the user interface (escaped), nothing more.
#pragma once

#include "common/CountedString.h"

class ReplyReader {
 public:
  // Result codes of ProductCodeName.
  static constexpr int kNoProduct = -11;         // the reply holds no Product (the tool screen's Back)
  static constexpr int kProductNotReadable = -12;
  static constexpr int kProductCodeNameFailed = -23;

  // Result codes of ToolChoice.
  static constexpr int kToolNotReadable = -1;
  static constexpr int kToolConfigurationChildFailed = -2;
  static constexpr int kToolProductChildFailed = -3;
  static constexpr int kToolSavePathFailed = -21;
  static constexpr int kToolCodeNameFailed = -41;

  // Result codes of the notice builders.
  static constexpr int kEchoNotReadable = -1;
  static constexpr int kEchoProductChildFailed = -2;
  static constexpr int kEchoToolChildFailed = -3;

  // codeName = the CodeName of the first Product of a ProductSelection (the last
  // one when it stands twice; unchanged when it has none); hasCodeName tells
  // whether there was one. 1, or one of the codes above (codeName unchanged).
  static int ProductCodeName(const CountedString& messageText, CountedString& codeName, bool& hasCodeName);
  // productText = each child element of the first Product as "<name>value</name>\n".
  // 1; -2 a child failed; -1 no Product or not readable (productText empty).
  static int ProductInstallText(const CountedString& messageText, CountedString& productText);

  // From a ToolSelection: the CodeName of the first Tool inside the first
  // Product of the ToolConfiguration (toolCodeName empty when there is none)
  // and the ToolSavePath (hasSavePath false when there is none or it is empty).
  // 1, or one of the codes above.
  static int ToolChoice(const CountedString& messageText, CountedString& toolCodeName, bool& hasSavePath,
                        CountedString& savePath);
  // productText = each child of the first Product as "<name>value</name>\n", a
  // Tool as "<Tool>" + its children so + "</Tool>\n". 1; -3 a tool's child
  // failed; -2 another child failed; -1 no Product or not readable.
  static int ToolInstallText(const CountedString& messageText, CountedString& productText);
};
