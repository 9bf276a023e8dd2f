// The texts of the user interface's replies to the engine, wrapper included.
// Each value is escaped where it is inserted (common/XmlText.h); the echo
// pieces give the elements that the wizard copies from the request it answers.
#pragma once

#include "common/CountedString.h"

class UiReplyText {
 public:
  // The answer to "InitializeUI": the one Response of the vocabulary.
  static CountedString InitializeUiResponse();
  // productEcho: ProductEcho(...) of the chosen product, or (the tool screen's
  // Back) the product's own elements, so that the reply holds no Product.
  static CountedString ProductSelection(const CountedString& productEcho);
  // The save folder goes in only for a tool that is saved, not installed.
  static CountedString ToolSelection(bool withSavePath, const CountedString& savePath,
                                     const CountedString& productOwnElements, const CountedString& toolEcho);
  // message and error: the ErrorInformation texts of the LaunchError, as received.
  static CountedString LaunchErrorOk(const CountedString& message, const CountedString& error);
  static CountedString ToolSelectionDone();
  static CountedString UIShutdownInput();

  // "\n<" + name + ">" + escaped value + "</" + name + ">": one echoed element.
  static CountedString EchoElement(const CountedString& name, const CountedString& value);
  // "\n<" + name + ">" + inner + "\n</" + name + ">": the product, tool and
  // InstalledInfo echoes around their echoed children.
  static CountedString EchoBlock(const CountedString& name, const CountedString& inner);
};
