// The texts of the engine's requests to the user interface (bodies without the
// channel wrapper, which the wizard link adds). The engine object's builders
// gather the parts (screen text, product list, tool list, echoed children) and
// leave the fixed pieces to this class. Values are escaped where they are
// inserted; the parts passed in whole (product list, tool list, product text)
// are XML that was built from escaped values already.
#pragma once

#include "common/CountedString.h"

class UiMessageText {
 public:
  // Text of the notices that an install starts (two blanks after the colon).
  static const char* const kInstallationStarted;

  static CountedString InitializeUiRequest();
  // messageElement: "<Message>" + screen text + "</Message>" (CMessageMap).
  // eventPart: empty on the welcome screen, FinishEventPart(...) on the finish screen.
  static CountedString ProductDisplayRequest(const CountedString& messageElement, const CountedString& productList,
                                             const CountedString& eventPart);
  // "<Event>Finish</Event>", with the custom finish text when there is one.
  static CountedString FinishEventPart(const CountedString& finishMessagePath);
  // productText: the echoed children, each "<name>value</name>\n" (ChildLine).
  static CountedString ProductInstallationStartRequest(const CountedString& productText,
                                                       const CountedString& installedInfo);
  static CountedString ToolDisplayRequest(const CountedString& messageElement, const CountedString& toolList);
  // productText: ChildLine for each child, ToolBlock for each tool.
  static CountedString ToolInstallationStartRequest(const CountedString& productText);
  static CountedString LaunchErrorRequest();
  static CountedString ToolSaveErrorRequest(const CountedString& folder);

  // The InstalledInfo element: the installed version, or a product's summary of
  // its tools ("(none)", version + " (partial)", version).
  static CountedString InstalledInfoElement(const CountedString& version);
  // "\r\n<" + name + ">" + escaped value + "</" + name + ">": one element of a
  // product list or tool list (the product list uses "\n" as lineBreak).
  static CountedString ListElement(const char* lineBreak, const CountedString& name, const CountedString& value);
  // "\r\n<Tool" + type part + ">" + body + "\r\n" + installedInfo + "</Tool>": one tool of the tool list.
  static CountedString ToolListEntry(const CountedString& type, const CountedString& body,
                                     const CountedString& installedInfo);
  // "<" + name + ">" + escaped value + "</" + name + ">\n": a child echoed into an installation notice.
  static CountedString ChildLine(const CountedString& name, const CountedString& value);
  // "<Tool>" + children + "</Tool>\n": a tool echoed into ToolInstallationStart.
  static CountedString ToolBlock(const CountedString& children);
};
