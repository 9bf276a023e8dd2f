#include "engine/CMessageMap.h"

#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "common/XmlText.h"

namespace {

const char* const kCompleteText =
    "Installation is complete: \r\nThank you for using Quenmark, tools for improving application performance.";

bool IsOneOf(const CountedString& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (name == candidate) return true;
  return false;
}

}  // namespace

CMessageMap::CMessageMap() : uiMode(false) { globalLog.WriteLine("\r\nCMessageMap - constructed", true); }

CMessageMap::~CMessageMap() {
  productName = "";
  globalLog.WriteLine("\r\nCMessageMap - destructed", true);
}

int CMessageMap::setProductName(const CountedString& name) {
  productName = name;
  return 1;
}

int CMessageMap::setUiMode(bool flag) {
  uiMode = flag;
  return 1;
}

// The rows are tested in order; the first that matches the screen and the last
// reply gives the text. Names are compared exactly.
CountedString CMessageMap::ScreenText(const CountedString& last, const CountedString& screen,
                                      bool escapeName) const {
  if (screen == uimsg::kProductDisplay) {
    if (IsOneOf(last, {uimsg::kInitializeUI, uimsg::kLaunchErrorOk})) {
      if (!uiMode)
        return "Thank you for your interest in Quenmark:  \r\n Please click the Next button to start the installation.";
      return "Welcome to " + (escapeName ? XmlEscape(productName) : productName) + "Installation\r\n";
    }
    // After a product install, after the done-with-tools answer, and on the
    // resumed finish screen (no reply yet).
    if (IsOneOf(last, {uimsg::kProductSelection, uimsg::kToolSelectionDone, ""}))
      return uiMode ? CountedString(kCompleteText) + "\r\n" : CountedString(kCompleteText);
  } else if (screen == uimsg::kToolDisplay) {
    if (IsOneOf(last, {uimsg::kProductSelection, uimsg::kLaunchErrorOk, uimsg::kToolSaveErrorOk}))
      return uiMode ? "Tool Selection Menu\r\n"
                    : "Tool Selection: \r\nPlease click the Install button for the tool you wish to install.";
    if (last == uimsg::kToolSelection)
      return uiMode ? "\"Installation Complete\"\r\n" : "Tool Selection: \r\nPress Next when you are finished.";
  }
  return CountedString();
}

int CMessageMap::GetMessageGUI(const CountedString& last, const CountedString& screen, CountedString& out, bool wrap) {
  globalLog.WriteLine("CMessageMap::GetMessageGUI() - Parameters: " + last + ":" + screen + ":" + out + ":" +
                          productName,
                      true);
  // Wrapped, the text is XML: the product name in it is a value and is escaped.
  CountedString text = ScreenText(last, screen, wrap);
  out = wrap ? "<Message>" + text + "</Message>" : text;
  globalLog.WriteLine("CMessageMap::GetMessageGUI() - Generated message: " + out, true);
  return 1;
}
