/*
 * Builds the fixed reply texts that the user interface sends the engine. Each body is a Request,
 * or for InitializeUI a Response, that carries the type attribute from UiMessageNames, and Wrapped
 * puts it in the channel wrapper. Single values go through XmlElement and are escaped. Echoed
 * blocks and product elements are inserted as given, already built XML. EchoElement and EchoBlock
 * build those pieces so that callers can nest them.
 */
#include "common/UiReplyText.h"

#include "common/UiMessageNames.h"
#include "common/XmlText.h"

namespace {

// Every reply passes through here, so each text starts and ends with the wrapper.
CountedString Wrapped(const CountedString& body) { return uimsg::kWrapperBegin + body + uimsg::kWrapperEnd; }

// "\n<Request name=\"" + name + "\" type=\"DvUiCommunication\">"
CountedString RequestStart(const char* name) {
  return CountedString("\n<Request name=\"") + name + "\" type=\"" + uimsg::kType + "\">";
}

}  // namespace

CountedString UiReplyText::InitializeUiResponse() {
  return Wrapped(CountedString("<Response name=\"") + uimsg::kInitializeUI + "\" type=\"" + uimsg::kType +
                 "\"></Response>");
}

CountedString UiReplyText::ProductSelection(const CountedString& productEcho) {
  return Wrapped(RequestStart(uimsg::kProductSelection) + "\n<ProductConfiguration>" + productEcho +
                 "</ProductConfiguration>\n</Request>\n");
}

CountedString UiReplyText::ToolSelection(bool withSavePath, const CountedString& savePath,
                                         const CountedString& productOwnElements, const CountedString& toolEcho) {
  CountedString body = RequestStart(uimsg::kToolSelection) + "\n<ToolConfiguration>\n";
  // Only a saved tool's reply holds ToolSavePath; for an installed tool the element is left out
  // entirely.
  if (withSavePath) body += XmlElement("ToolSavePath", savePath) + "\n";
  body += "<Product>\n" + productOwnElements + "\n" + toolEcho + "\n</Product>\n</ToolConfiguration>\n</Request>\n";
  return Wrapped(body);
}

CountedString UiReplyText::LaunchErrorOk(const CountedString& message, const CountedString& error) {
  return Wrapped(RequestStart(uimsg::kLaunchErrorOk) + "\n<LaunchInformation>\n" + XmlElement("Message", message) +
                 "\n" + XmlElement("Error", error) + "\n</LaunchInformation>\n</Request>\n");
}

CountedString UiReplyText::ToolSelectionDone() {
  // It has no body: the Request's start tag is followed directly by its end tag.
  return Wrapped(RequestStart(uimsg::kToolSelectionDone) + "</Request>\n");
}

CountedString UiReplyText::UIShutdownInput() {
  return Wrapped(RequestStart(uimsg::kUIShutdownInput) +
                 "\n<ShutdownInformation>\n<CurrentScreen>current screen name - just for tracking</CurrentScreen>"
                 "</ShutdownInformation>\n</Request>\n");
}

CountedString UiReplyText::EchoElement(const CountedString& name, const CountedString& value) {
  return "\n" + XmlElement(name, value);
}

CountedString UiReplyText::EchoBlock(const CountedString& name, const CountedString& inner) {
  // inner is inserted unescaped, so it must already be XML, such as the results of EchoElement.
  return "\n<" + name + ">" + inner + "\n</" + name + ">";
}
