/*
 * Builds the body text of each engine request to the user interface. Every request opens with the
 * same Request start tag, which carries the message name and the fixed communication type. Fixed
 * texts are written inline here. Single values pass through XmlEscape or XmlElement at the point
 * of insertion, while whole parts such as lists and echoed product text are inserted unchanged.
 * Line breaks differ from request to request: "\r\n" for display requests and "\n" for
 * installation and error requests.
 */
#include "engine/UiMessageText.h"

#include "common/UiMessageNames.h"
#include "common/XmlText.h"

namespace {

// "<Request name=\"" + name + "\" type=\"DvUiCommunication\">"
CountedString RequestStart(const char* name) {
  // The name is inserted without escaping, so callers pass the uimsg name constants.
  return CountedString("<Request name=\"") + name + "\" type=\"" + uimsg::kType + "\">";
}

}  // namespace

const char* const UiMessageText::kInstallationStarted =
    "Installation Started:  This may take several minutes. Please wait.";

// This is the only request with a blank before the start tag and a blank before the end tag.
CountedString UiMessageText::InitializeUiRequest() { return " " + RequestStart(uimsg::kInitializeUI) + " </Request>"; }

CountedString UiMessageText::ProductDisplayRequest(const CountedString& messageElement,
                                                   const CountedString& productList,
                                                   const CountedString& eventPart) {
  // Each part gets its own line, so an empty eventPart on the welcome screen leaves an empty line
  // before the closing tag.
  return "\r\n" + RequestStart(uimsg::kProductDisplay) + "\r\n<ProductConfiguration>\r\n" + messageElement + "\r\n" +
         productList + "\r\n" + eventPart + "\r\n</ProductConfiguration>\r\n</Request>";
}

CountedString UiMessageText::FinishEventPart(const CountedString& finishMessagePath) {
  CountedString part = "<Event>Finish</Event>";
  // With an empty path, the FinishMessagePath element is left out entirely rather than sent empty.
  if (finishMessagePath.length > 0) part += XmlElement("FinishMessagePath", finishMessagePath);
  return part;
}

CountedString UiMessageText::ProductInstallationStartRequest(const CountedString& productText,
                                                             const CountedString& installedInfo) {
  // productText and installedInfo share one Product element and are inserted unescaped, so both
  // must already be well-formed XML.
  return "\n" + RequestStart(uimsg::kProductInstallationStart) + "\n<ProductConfiguration>\n<Message>" +
         kInstallationStarted + "</Message>\n<Product>" + productText + "\n" + installedInfo +
         "</Product>\n</ProductConfiguration>\n</Request>";
}

CountedString UiMessageText::ToolDisplayRequest(const CountedString& messageElement, const CountedString& toolList) {
  // No line break separates messageElement from toolList. Each ToolListEntry begins with its own
  // "\r\n".
  return "\r\n" + RequestStart(uimsg::kToolDisplay) + "\r\n<ToolConfiguration>\r\n" + messageElement + toolList +
         "\r\n</ToolConfiguration>\r\n</Request>";
}

CountedString UiMessageText::ToolInstallationStartRequest(const CountedString& productText) {
  return "\n" + RequestStart(uimsg::kToolInstallationStart) + "\n<ToolConfiguration>\n<Message>" +
         kInstallationStarted + "</Message><Product>\n" + productText + "</Product>\n</ToolConfiguration>\n</Request>";
}

CountedString UiMessageText::LaunchErrorRequest() {
  return "\n" + RequestStart(uimsg::kLaunchError) +
         "\n<ErrorInformation>\n<Message>Install has exited </Message>\n<Error>You may install at a later time."
         "</Error>\n</ErrorInformation>\n</Request>";
}

CountedString UiMessageText::ToolSaveErrorRequest(const CountedString& folder) {
  // The folder is escaped because it is a path of arbitrary text. The "\r\n" breaks are inside the
  // Error text itself.
  return "\n" + RequestStart(uimsg::kToolSaveError) +
         "\n<ErrorInformation>\n<Message>Failed to write file</Message>\n<Error>"
         "Setup was unable to write the file to location \r\n\"" +
         XmlEscape(folder) +
         "\". \r\nPlease check that the path exists and you have adequate permission \r\nto perform the operation."
         "</Error>\n</ErrorInformation>\n</Request>";
}

CountedString UiMessageText::InstalledInfoElement(const CountedString& version) {
  // Only the version is filled. SupportType and SupportStatus are always sent empty.
  return "<InstalledInfo>" + XmlElement("Version", version) +
         "<SupportType></SupportType><SupportStatus></SupportStatus></InstalledInfo>";
}

CountedString UiMessageText::ListElement(const char* lineBreak, const CountedString& name,
                                         const CountedString& value) {
  return lineBreak + XmlElement(name, value);
}

CountedString UiMessageText::ToolListEntry(const CountedString& type, const CountedString& body,
                                           const CountedString& installedInfo) {
  CountedString typePart;
  // An empty type leaves the tag as a plain "<Tool>", with no empty attribute.
  if (type.length > 0) typePart = " type=\"" + XmlEscape(type) + "\"";
  return "\r\n<Tool" + typePart + ">" + body + "\r\n" + installedInfo + "</Tool>";
}

CountedString UiMessageText::ChildLine(const CountedString& name, const CountedString& value) {
  return XmlElement(name, value) + "\n";
}

// children are inserted unescaped, so they should be built with ChildLine.
CountedString UiMessageText::ToolBlock(const CountedString& children) { return "<Tool>" + children + "</Tool>\n"; }
