#include "wizard/CDialogHandler.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/TextBuilder.h"
#include "common/UiMessageNames.h"
#include "common/UiReplyText.h"
#include "wizard/CCoreAdapter.h"
#include "wizard/CErrorDialog.h"
#include "wizard/CProductDisplayDialog.h"
#include "wizard/CToolDisplayDialog.h"
#include "wizard/CToolEntry.h"
#include "wizard/CWizardData.h"
#include "wizard/QtText.h"
#include "wizard/StringTable.h"
#include "wizard/WinCompat.h"
#include "wizard/WizardMessageBox.h"

namespace {

// The child elements of a node in document order (text and comments skipped).
std::vector<const xercesc::DOMElement*> ChildElements(const xercesc::DOMNode* node) {
  std::vector<const xercesc::DOMElement*> children;
  if (node == nullptr) return children;
  for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
    if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
      children.push_back(static_cast<const xercesc::DOMElement*>(child));
  return children;
}

CountedString ValueOf(DomHelper& dom, const xercesc::DOMNode* node) { return dom.FirstChildValue(node); }

// A DisplayName element without text: the product or tool cannot be shown.
struct MissingDisplayName {};

// The echo of a product or tool: its child elements as received, an
// InstalledInfo child with its own children; each child name is logged.
CountedString EchoOf(DomHelper& dom, const xercesc::DOMElement* element, const char* blockName,
                     const CountedString& childLog, const CountedString& versionLog, CountedString* displayName,
                     CountedString* lastRead) {
  TextBuilder inner;
  for (const xercesc::DOMElement* child : ChildElements(element)) {
    const CountedString name = DomHelper::NameOf(child);
    *lastRead = name;
    LogLine(childLog, name);
    if (name == "InstalledInfo") {
      TextBuilder installed;
      for (const xercesc::DOMElement* entry : ChildElements(child)) {
        const CountedString entryName = DomHelper::NameOf(entry);
        LogLine(versionLog, entryName);
        installed += UiReplyText::EchoElement(entryName, ValueOf(dom, entry));
      }
      inner += UiReplyText::EchoBlock("InstalledInfo", installed.Text());
      continue;
    }
    if (name == "DisplayName") {
      if (child->getFirstChild() == nullptr) throw MissingDisplayName();
      *displayName = ValueOf(dom, child);
    }
    inner += UiReplyText::EchoElement(name, ValueOf(dom, child));
  }
  return UiReplyText::EchoBlock(blockName, inner.Text());
}

enum class ReadOutcome { Read, MissingDisplayName, Failed };
using ElementVisitor = std::function<void(DomHelper&, const xercesc::DOMElement*)>;

// Visits the child elements of the request's first element named block,
// logging each name after logPrefix; lastRead keeps the name read last.
ReadOutcome WalkBlock(DomHelper& dom, xercesc::DOMDocument* document, const char* block, const char* logPrefix,
                      const ElementVisitor& visit, CountedString& lastRead) {
  if (document == nullptr) return ReadOutcome::Failed;
  try {
    for (const xercesc::DOMElement* element : ChildElements(DomHelper::FirstElement(document, block))) {
      lastRead = DomHelper::NameOf(element);
      LogLine(logPrefix, lastRead);
      visit(dom, element);
    }
    return ReadOutcome::Read;
  } catch (const MissingDisplayName&) {
    return ReadOutcome::MissingDisplayName;
  } catch (...) {
    return ReadOutcome::Failed;
  }
}

// Where the last separator of a chosen path stands ("/" or "\\"); -1 when it has none.
int LastSeparator(const QString& path) {
  return static_cast<int>(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
}

// The folder part of a chosen path: up to, not including, its last separator;
// a file in the root folder gives the root folder.
CountedString FolderOf(const QString& path) {
  const int at = LastSeparator(path);
  if (at == 0) return ToCountedString(path.left(1));
  return at < 0 ? CountedString() : ToCountedString(path.left(at));
}

// The file part of a chosen path: after its last separator.
QString FileNameOf(const QString& path) { return path.mid(LastSeparator(path) + 1); }

// The engine writes the tool's own file into the chosen folder, whatever name
// the person typed. The dialog asked before replacing the file the person
// named; when that is another name and the tool's file is already in the
// folder, the person is asked here before it is replaced.
bool MayWriteToolFile(const QString& chosenPath, const QString& toolFileName, const QString& caption) {
  if (FileNameOf(chosenPath) == toolFileName) return true;
  QString folder = ToQString(FolderOf(chosenPath));
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString written = folder + toolFileName;
  if (!QFileInfo::exists(written)) return true;
  const QString question = FormatString(QStringLiteral("%s already exists.\nDo you want to replace it?"), written);
  return ShowMessageBox(nullptr, question, caption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

// A request's text parsed once, for every reader of one handler; a text that
// is not well-formed leaves document null.
struct CDialogHandler::Request {
  explicit Request(const CountedString& text) {
    try {
      document = dom.ParseText(text.CStr());
    } catch (...) {
      document = nullptr;
    }
  }
  mutable DomHelper dom;  // reading a value fills its text buffer
  DomDocument document;
};

CDialogHandler::CDialogHandler(CWizardData* wizardData) : wizardData(wizardData) {}

CDialogHandler::~CDialogHandler() = default;

int CDialogHandler::Init(const CountedString& channel, const CountedString& base) {
  channelPath = channel;
  basePath = base;
  // The engine and the wizard run in the medium's root. A Windows medium is a
  // drive root, its own parent, so "../" from there still names the medium;
  // here the medium is a folder and "../" would name the folder above it. The
  // product's files are therefore taken from the working directory itself.
  mediaPath = basePath;
  LogLine("\nCDialogHandler::Init() - initialized");
  LogLine("Base path ", mediaPath);
  return 1;
}

int CDialogHandler::SendShutdown() {
  CCoreAdapter adapter;
  const int opened = adapter.Init(channelPath);
  if (opened < 0) {
    ShowMessageBox(nullptr, QString::asprintf("Error %d\r\r%s", opened, channelPath.CStr()),
                   QStringLiteral("Core Initialization Failed"), MB_ICONERROR);
    return opened;
  }
  const CountedString name = uimsg::kUIShutdownInput;
  const CountedString text = UiReplyText::UIShutdownInput();
  LogLine("\nMessage type:- ", name, "\nActual message:-\n", text, "\n");
  return adapter.SendCoreMessage(text, name);
}

int CDialogHandler::EndWithShutdown(CountedString& reply, CountedString& replyName, int result) {
  SendShutdown();
  reply = "";
  replyName = "";
  return result;
}

int CDialogHandler::EndAfterFailedRead(bool missingDisplayName, const char* handler, const CountedString& failure,
                                       CountedString& reply, CountedString& replyName) {
  if (!missingDisplayName) {
    LogLine(failure);
    return EndWithShutdown(reply, replyName, -1);
  }
  // A product or tool without a name cannot be shown: the wizard ends.
  LogLine(CountedString("\nCDialogHandler::") + handler + ": Exception while processing Tag - DisplayName");
  return EndWithShutdown(reply, replyName, -2);
}

int CDialogHandler::CheckTagValue(const CountedString& text, const char* name, CountedString& value) {
  return CheckTagValue(Request(text), name, value);
}

int CDialogHandler::CheckTagValue(const Request& request, const char* name, CountedString& value) {
  value = "";
  if (request.document != nullptr) {
    try {
      const xercesc::DOMElement* element = DomHelper::FirstElement(request.document.get(), name);
      if (element == nullptr) return -1;
      value = ValueOf(request.dom, element).Trimmed();
      return 0;
    } catch (...) {
    }
  }
  LogLine("\nCDialogHandler::CheckTagValue(): Exception");
  return -1;
}

void CDialogHandler::SetScreenHeader(const CountedString& text) { SetScreenHeader(Request(text)); }

void CDialogHandler::SetScreenHeader(const Request& request) {
  CountedString text;
  CheckTagValue(request, "Message", text);
  const int colon = text.Find(":", 0, true);
  CountedString title = colon < 0 ? text : text.Slice(0, colon);
  CountedString subtitle;
  const int firstBreak = text.Find("\n", 0, true);
  if (firstBreak >= 0) {
    const int secondBreak = text.Find("\n", firstBreak + 1, true);
    subtitle = text.Slice(firstBreak + 1, secondBreak < 0 ? text.length : secondBreak);
  }
  wizardData->SetScreenTitle(title.Trimmed());
  wizardData->SetScreenSubtitle(subtitle.Trimmed());
}

int CDialogHandler::GetBlockChild(const Request& request, CountedString& text, const char* block, const char* child,
                                  const char* reader) {
  text = "";
  CountedString lastRead;
  if (request.document != nullptr) {
    try {
      const xercesc::DOMElement* element = DomHelper::FirstElement(request.document.get(), block);
      if (element == nullptr) return -1;
      for (const xercesc::DOMElement* entry : ChildElements(element)) {
        lastRead = DomHelper::NameOf(entry);
        LogLine("\nCDialogHandler::", reader, "() - ", lastRead);
        if (lastRead == child) text = ValueOf(request.dom, entry);
      }
      return 1;
    } catch (...) {
    }
  }
  LogLine("\nCDialogHandler::", reader, "(): Exception   while processing Tag - ", lastRead);
  return -1;
}

int CDialogHandler::GetScreenHeader(const CountedString& request, CountedString& text, const char* block) {
  return GetBlockChild(Request(request), text, block, "Message", "GetScreenHeader");
}

int CDialogHandler::GetErrorMessage(const CountedString& request, CountedString& text, const char* block) {
  return GetBlockChild(Request(request), text, block, "Error", "GetErrorMessage");
}

int CDialogHandler::ProductDisplay(const CountedString& text, CountedString& reply, CountedString& replyName) {
  reply = "";
  replyName = "";
  const Request request(text);
  SetScreenHeader(request);
  LogLine("\nCDialogHandler::ProductDisplay () :-   \n", text);
  CountedString event;
  CountedString finishMessagePath;
  CountedString names[kSlots];
  CountedString lastRead;
  int slot = 0;
  const ReadOutcome read = WalkBlock(
      request.dom, request.document.get(), "ProductConfiguration",
      "\nCDialogHandler::ProductDisplay () ProductConfiguration:-   ",
      [&](DomHelper& dom, const xercesc::DOMElement* element) {
        if (lastRead == "Event") {
          event = ValueOf(dom, element);
        } else if (lastRead == "FinishMessagePath") {
          finishMessagePath = ValueOf(dom, element);
        } else if (lastRead == "Product" && slot < kSlots - 1) {
          ++slot;
          productXml[slot] = EchoOf(dom, element, "Product", "\nCDialogHandler::ProductDisplay () Product :-   ",
                                    "\nCDialogHandler::ProductDisplay () Version :-   ", &names[slot], &lastRead);
          productCount = slot;
        }
      },
      lastRead);
  if (read != ReadOutcome::Read)
    return EndAfterFailedRead(read == ReadOutcome::MissingDisplayName, "ProductDisplay ()",
                              "\nCDialogHandler::ProductDisplay () - Exception " + lastRead, reply, replyName);

  const bool finish = event.Compare("Finish", -1, false);
  CProductDisplayDialog screen(wizardData, nullptr, mediaPath);
  screen.SetFinishMessagePath(finishMessagePath);
  screen.SetProductInfo(productXml[1]);
  screen.SetFinishMode(finish);
  if (productCount == 1) wizardData->SetProductName(names[1]);
  const int result = screen.DoModal();
  if (result == IDCANCEL || finish) return EndWithShutdown(reply, replyName, -1);

  wizardData->SetProductName(names[1]);
  replyName = uimsg::kProductSelection;
  reply = UiReplyText::ProductSelection(productXml[1]);
  return 1;
}

int CDialogHandler::ToolDisplay(const CountedString& request, CountedString& reply, CountedString& replyName) {
  const bool firstDisplay = wizardData->GetFirstTool() == nullptr;
  reply = "";
  replyName = "";
  TextBuilder echoedElements;
  CountedString lastRead;
  int slot = 0;
  const Request parsed(request);
  const ReadOutcome read = WalkBlock(
      parsed.dom, parsed.document.get(), "ToolConfiguration",
      "\nCDialogHandler::ToolDisplay () ProductConfiguration:- ",
      [&](DomHelper& dom, const xercesc::DOMElement* element) {
        if (!(lastRead == "Product")) return;
        for (const xercesc::DOMElement* child : ChildElements(element)) {
          lastRead = DomHelper::NameOf(child);
          LogLine("\nCDialogHandler::ToolDisplay () Product :- ", lastRead);
          if (!(lastRead == "Tool")) {
            echoedElements += UiReplyText::EchoElement(lastRead, ValueOf(dom, child));
            continue;
          }
          if (slot >= kSlots - 1) continue;
          ++slot;
          CountedString displayName;
          const CountedString toolEcho =
              EchoOf(dom, child, "Tool", "\nCDialogHandler::ToolDisplay () Tool :- ",
                     "\nCDialogHandler::ToolDisplay () Version :- ", &displayName, &lastRead);
          if (firstDisplay) wizardData->AddTool(toolEcho);
        }
      },
      lastRead);
  if (read != ReadOutcome::Read)
    return EndAfterFailedRead(read == ReadOutcome::MissingDisplayName, "ToolDisplay ()",
                              "\nCDialogHandler::ToolDisplay () -   Exception " + lastRead, reply, replyName);
  const CountedString productElements = echoedElements.Text();

  if (firstDisplay) {
    CToolDisplayDialog screen(wizardData, nullptr);
    const int result = screen.DoModal();
    if (result == IDCANCEL) return EndWithShutdown(reply, replyName, -1);
    if (result == kBackResult) {
      wizardData->ClearTools();
      replyName = uimsg::kProductSelection;
      reply = UiReplyText::ProductSelection(productElements);
      return 0;
    }
  }
  return AnswerWithNextTool(productElements, reply, replyName);
}

int CDialogHandler::AnswerWithNextTool(const CountedString& productElements, CountedString& reply,
                                       CountedString& replyName) {
  for (;;) {
    CToolEntry* first = wizardData->GetFirstTool();
    CToolEntry* tool = first == nullptr ? nullptr : first->FindNextSelected();
    if (tool == nullptr) {
      // Every chosen tool was taken back in its save dialog or failed: nothing
      // was done, and the finish screen says so.
      if (first != nullptr && !first->AnySelected()) wizardData->SetToolsDeclined(true);
      wizardData->ClearTools();
      replyName = uimsg::kToolSelectionDone;
      reply = UiReplyText::ToolSelectionDone();
      return 1;
    }
    tool->done = true;
    if (tool->isFile) {
      // A cancelled save dialog skips the tool: the engine gets no folder the user did not choose.
      if (ChooseSaveFolder(InstallerFileName(tool->installer)) != 1) {
        LogLine("\nCDialogHandler::ToolDisplay () - save cancelled, tool skipped: " + tool->displayName);
        tool->selected = false;  // no longer among the tools the person chose
        continue;
      }
    }
    replyName = uimsg::kToolSelection;
    reply = UiReplyText::ToolSelection(tool->isFile, saveFolder, productElements, tool->xml);
    return 1;
  }
}

void CDialogHandler::ForgetFailedTool() {
  // The tools are answered in list order, so the last one answered is the
  // last entry that is done and still chosen.
  CToolEntry* failed = nullptr;
  for (CToolEntry* entry = wizardData->GetFirstTool(); entry != nullptr; entry = entry->next)
    if (entry->done && entry->selected) failed = entry;
  if (failed != nullptr) failed->selected = false;
}

int CDialogHandler::ShowError(const CountedString& text, const char* logPrefix, CountedString& message,
                              CountedString& error) {
  const Request request(text);
  SetScreenHeader(request);
  GetBlockChild(request, message, "ErrorInformation", "Message", "GetScreenHeader");
  GetBlockChild(request, error, "ErrorInformation", "Error", "GetErrorMessage");
  LogLine(logPrefix, text);
  CErrorDialog screen(wizardData, nullptr);
  screen.SetError(error);
  return screen.DoModal();
}

int CDialogHandler::LaunchError(const CountedString& request, CountedString& reply, CountedString& replyName) {
  reply = "";
  replyName = "";
  ForgetFailedTool();
  CountedString message;
  CountedString error;
  if (ShowError(request, "\nCDialogHandler::LaunchError() :-   \n", message, error) == IDCANCEL)
    return EndWithShutdown(reply, replyName, -1);
  replyName = uimsg::kLaunchErrorOk;
  reply = UiReplyText::LaunchErrorOk(message, error);
  return 1;
}

int CDialogHandler::ToolSaveError(const CountedString& request, const CountedString& lastToolRequest,
                                  CountedString& reply, CountedString& replyName) {
  reply = "";
  replyName = "";
  ForgetFailedTool();
  CountedString message;
  CountedString error;
  if (ShowError(request, "\nCDialogHandler::ToolSaveError() :-   \n", message, error) == IDCANCEL)
    return EndWithShutdown(reply, replyName, -1);
  return ToolDisplay(lastToolRequest, reply, replyName);
}

CountedString CDialogHandler::InstallerFileName(const CountedString& text) {
  // A path with blanks stands in double quotes, and the engine saves the file
  // that the quotes enclose: the quotes are no part of its name.
  CountedString installer = text;
  const CountedString trimmed = text.Trimmed();
  if (trimmed.CharAt(0) == '"') {
    const int close = trimmed.Find("\"", 1, true);
    installer = close < 0 ? trimmed.SubString(1, -1) : trimmed.SubString(1, close - 1);
  }
  int last = -1;
  for (int i = 0; i < installer.length; ++i)
    if (installer.CharAt(i) == '\\' || installer.CharAt(i) == '/') last = i;
  return last <= 0 ? installer : installer.Slice(last + 1, installer.length);
}

int CDialogHandler::ChooseSaveFolder(const CountedString& fileName) {
  const QString title = FormatString(LoadString(strings::kSaveFolderTitle), ToQString(fileName));
  QString path;
  for (;;) {
    const bool chosen = saveDialog.Run(title, ToQString(fileName), &path);
    // The file dialog may have changed the working directory.
    globalLog.ChDir(basePath);
    LogLine("After Save As, cd to ", basePath);
    if (!chosen) return -1;
    if (MayWriteToolFile(path, ToQString(fileName), title)) break;
  }
  saveFolder = FolderOf(path);
  return 1;
}
