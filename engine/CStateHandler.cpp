#include "engine/CStateHandler.h"

#include <exception>
#include <memory>
#include <string>

#include "common/LogFile.h"
#include "common/TextBuilder.h"
#include "common/XmlText.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

const char* const CStateHandler::kStateFileName = "StateDetail.info";
const char* const CStateHandler::kToolWakeState = "ToolDisplay";
const char* const CStateHandler::kProductWakeState = "ProductDisplay";


CStateHandler::CStateHandler() : stateLoaded(false) { globalLog.WriteLine("\r\nStateHandler - constructed", true); }

CStateHandler::~CStateHandler() { globalLog.WriteLine("\r\nStateHandler - destructed", true); }

bool CStateHandler::IsKnownWakeState(const CountedString& state) {
  return state == kToolWakeState || state == kProductWakeState;
}

void CStateHandler::SetStateDirectory(const CountedString& folder, bool usable) {
  stateDirectory = folder;
  stateDirectoryUsable = usable;
}

CountedString CStateHandler::StateFilePath() const {
  return platform::NativePath((stateDirectory + "\\" + kStateFileName).CStr()).c_str();
}

bool CStateHandler::HasState() const { return stateDirectoryUsable && platform::PathExists(StateFilePath().CStr()); }

void CStateHandler::SetWakeupState(const CountedString& value) { wakeupState = value; }

int CStateHandler::SaveState(const CountedString& detail) {
  stateDetail = detail;
  CountedString text = CountedString("<SavedState>\r\n") + "\r\n<WakeupState>" + XmlEscape(wakeupState) +
                       "</WakeupState>" + "\r\n<StateDetail>\r\n" + XmlEscape(stateDetail) + "\r\n</StateDetail>" +
                       "\r\n</SavedState>";
  // Written whole or not at all: a half-written file never stands for the saved state.
  if (!stateDirectoryUsable || !platform::WriteFileAtomically(StateFilePath().CStr(),
                                     std::string(text.CStr(), static_cast<std::size_t>(text.length)))) {
    globalLog.WriteLine("\r\nCStateHandler::SaveState() - cannot write " + StateFilePath(), true);
    return -1;
  }
  return 0;
}

int CStateHandler::RemoveStateFile() {
  const CountedString path = StateFilePath();
  globalLog.WriteLine("CStateHandler::RemoveStateFile()" + path, true);
  // A file that stays would be resumed by the next start: say so in the log.
  if (stateDirectoryUsable && !platform::DeleteFile(path.CStr()) && !platform::IsAbsent(path.CStr()))
    globalLog.WriteLine("\r\nCStateHandler::RemoveStateFile() - cannot delete " + path, true);
  return 0;
}

void CStateHandler::DiscardUnusableFile(const char* reason) {
  globalLog.WriteLine(CountedString("\r\nCStateHandler::LoadState() - ") + reason + ", starting afresh: " +
                          StateFilePath(),
                      true);
  wakeupState = "";
  stateDetail = "";
  stateText = "";
  RemoveStateFile();
}

// The saved detail: the text in the StateDetail element as the parser gives
// it back. A detail written by an engine that did not escape it is XML; its
// elements are written back as text, as they stand in the file.
CountedString CStateHandler::DetailOf(const xercesc::DOMElement* element) {
  TextBuilder detail;
  if (element == nullptr) return detail.Text();
  for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() == xercesc::DOMNode::TEXT_NODE ||
        child->getNodeType() == xercesc::DOMNode::CDATA_SECTION_NODE)
      detail += stateDom.ToString(child->getNodeValue());
    else
      detail += stateDom.NodeToText(child);
  }
  return detail.Text();
}

int CStateHandler::LoadState(CountedString& detail) {
  if (!stateDirectoryUsable) return -1;
  DomDocument document;
  try {
    document = stateDom.ParseFile(StateFilePath().CStr());
    if (!document) {
      if (HasState()) DiscardUnusableFile("state file cannot be read");
      return -1;
    }
    stateText = stateDom.NodeToText(document.get());
    GetTagValue("WakeupState", wakeupState);
    if (!IsKnownWakeState(wakeupState)) {
      DiscardUnusableFile("unknown wake state");
      return -1;
    }
    stateDetail = DetailOf(DomHelper::FirstElement(document.get(), "StateDetail"));
  } catch (const std::exception& e) {
    DiscardUnusableFile((std::string("state file not usable (") + e.what() + ")").c_str());
    return -1;
  }
  detail = stateDetail;
  stateLoaded = true;
  return 0;
}

int CStateHandler::GetWakeupState(CountedString& value) {
  if (!stateLoaded) {
    CountedString ignored;
    LoadState(ignored);
  }
  value = wakeupState;
  return 0;
}

int CStateHandler::GetTagValue(const CountedString& tagName, CountedString& value) {
  value = "";
  try {
    const DomDocument& document = stateDom.Document();
    if (!document) {
      globalLog.WriteLine("\r\nCStateHandler::GetTagValue () - tag name not found:" + tagName, true);
      return -1;
    }
    const xercesc::DOMElement* element = DomHelper::FirstElement(document.get(), tagName.CStr());
    if (element == nullptr) {
      globalLog.WriteLine("\r\nCStateHandler::GetTagValue () - tag name " + tagName + " has no item.", true);
      return -2;
    }
    const xercesc::DOMNode* child = element->getFirstChild();
    if (child == nullptr) {
      globalLog.WriteLine("\r\nCStateHandler::GetTagValue () - tag name " + tagName + " item 0 has no child.", true);
      return -3;
    }
    value = stateDom.ToString(child->getNodeValue());
    globalLog.WriteLine("\r\nCStateHandler::GetTagValue () - " + value, true);
    return 0;
  } catch (const std::exception&) {
    globalLog.WriteLine("\r\nCStateHandler::GetTagValue (): Exception for tag-" + tagName, true);
    return -4;
  }
}
