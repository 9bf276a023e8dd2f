/*
 * Runs the engine's side of the user-interface conversation. Init records the media folder and
 * channel root, starts the XML library and opens the channel with the configuration that
 * channelConfiguration builds. Send wraps a body in a channel message addressed to the GUI or
 * text-mode target. startUI locates the program, first on the medium and then in the working
 * folder, and starts it from an argument vector. AwaitResult polls the channel and hands each
 * received text to takeMessage. Init must come first; AwaitResult can notice an ended program only
 * after startUI has started one.
 */
#include "engine/UIAdapter.h"

#include <cstring>

#include <xercesc/dom/DOM.hpp>

#include "common/DomHelper.h"
#include "common/DomString.h"
#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "common/XmlPlatform.h"
#include "common/XmlText.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ThisProcess.h"

const char* const UIAdapter::kGuiProgram = "brimlake";
const char* const UIAdapter::kTextProgram = "dvtui";
const char* const UIAdapter::kGuiTarget = "DrovanquistGUI";
const char* const UIAdapter::kTextTarget = "DrovanquistTUI";
const char* const UIAdapter::kMediaUiFolder = "rovovoz/";
const char* const UIAdapter::kMissingCaption = "Install cannot continue";
const char* const UIAdapter::kShutdownName = "UIShutdownInput";

namespace {

// One argument as a command line shows it: quoted when it holds a blank, a
// tab or a quote, or is empty.
std::string Shown(const std::string& argument) {
  // The argument is returned unchanged only when it is non-empty and has no blank, tab or quote.
  // Otherwise it is quoted and each inner quote is escaped: an empty argument becomes "", my file
  // becomes "my file", and a"b becomes "a\"b".
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

CountedString CommandLineOf(const std::vector<std::string>& arguments) {
  std::string line;
  // The joined line is used only for logging. The process is started from the vector itself, so
  // this quoting never reaches the program.
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + Shown(argument);
  return CountedString(line.c_str());
}

CountedString AttributeOf(DomHelper& dom, const xercesc::DOMElement* element, const char* name) {
  return CountedString(dom.ToString(element->getAttribute(DomString(name))));
}

}  // namespace

UIAdapter::UIAdapter()
    : receiveBufferLength(kInitialBufferLength), receiveBuffer(kInitialBufferLength, '\0'), textUiMode(false) {
  LogLine("\r\nUIAdapter - constructed");
}

// The XML library stays initialised: the process-wide XmlPlatform owns it, and
// documents held elsewhere outlive this object.
UIAdapter::~UIAdapter() { LogLine("\r\nUIAdapter::~UIAdapter() - Object destroyed"); }

CountedString UIAdapter::channelConfiguration() const {
  // Only channelRoot is variable, so it is the only value escaped. It becomes the parentDir under
  // which the "msg" and "todelete" folders are named.
  return "<Drovanquist><Core><ChannelPortal><ControlChannel parentDir=\"" + XmlEscape(channelRoot) +
         "\" inDir=\"msg\" outDir=\"msg\" archiveDir=\"todelete\" /><AppServer name=\"Core\" type=\"DvCore\" "
         "id=\"0\"/><Server name=\"Core\" type=\"DvCore\" id=\"0\"             geography=\"Global\" "
         "clientType=\"GuiComponent, TuiComponent\"/><Tool signature=\"DrovanquistCore v1.0\" /><User "
         "wwid=\"00000000\" /></ChannelPortal></Core></Drovanquist>";
}

int UIAdapter::Init(bool textUi, CountedString media, CountedString channelDirectory) {
  mediaDirectory = media;
  // The configuration names its message folders below parentDir, so the root is set one level
  // above the given folder. For example, "/run/x/msg" becomes "/run/x/msg/..".
  channelRoot = channelDirectory + "/..";
  textUiMode = textUi;
  // A failed XML start is reported to the log and console but does not stop Init. The result
  // depends only on the channel.
  if (!XmlPlatform::Initialise()) {
    LogLine("Failed Xerces Init! Exception =\r\n\t", XmlPlatform::FailureText().c_str());
    platform::ConsoleWrite("Internal Error - 200 : Failed to Initiate Component Drop \r\n");
  }
  // Success is 1, not 0, so callers test for a negative result.
  if (channelPortal.Init(channelConfiguration().CStr(), "./") < 0) {
    LogLine("\r\nUIAdapter::Init: Channel Init failed");
    return -1;
  }
  return 1;
}

int UIAdapter::Send(CountedString body) {
  const CountedString text = "<Drovanquist><ChannelMessage>" + body + "</ChannelMessage></Drovanquist>";
  // The target is chosen per message from textUiMode, so Send before Init addresses the GUI.
  return channelPortal.SendChannelMessage(text.CStr(), "0", textUiMode ? kTextTarget : kGuiTarget, "UI", "Request",
                                          false);
}

int UIAdapter::checkFileExists(CountedString path) {
  // An empty path is refused before the filesystem is asked. A non-empty one is converted to the
  // platform's form before the check.
  if (path.length > 0 && platform::PathExists(platform::NativePath(path.CStr()))) return 0;
  LogLine("\r\nUIAdapter::checkFileExists() -             File does not exist ", path);
  return -1;
}

CountedString UIAdapter::findUserInterface(const char* fileName) {
  // mediaDirectory is joined as is, so it must end in a separator. For example, "/mnt/m/" gives
  // "/mnt/m/rovovoz/brimlake". A bare name in the working folder is the fallback.
  const CountedString onMedium = mediaDirectory + kMediaUiFolder + fileName;
  if (checkFileExists(onMedium) == 0) return onMedium;
  if (checkFileExists(fileName) == 0) return fileName;
  return CountedString();
}

std::vector<std::string> UIAdapter::userInterfaceArguments(const CountedString& program, bool silentMode,
                                                           const CountedString& silentFile, bool recordMode,
                                                           const CountedString& recordFile) const {
  // Element 0 holds the path as found, for the logged line. startUI replaces it before starting.
  std::vector<std::string> arguments = {program.CStr()};
  if (textUiMode) {
    arguments.push_back("--dvpath");
    arguments.push_back(channelRoot.CStr());
  }
  // An option without its file stands alone, as " --silent " with an empty
  // name splits on Windows.
  if (silentMode) {
    arguments.push_back("--silent");
    if (silentFile.length > 0) arguments.push_back(silentFile.CStr());
  }
  if (recordMode) {
    arguments.push_back("--duplicate");
    if (recordFile.length > 0) arguments.push_back(recordFile.CStr());
  }
  return arguments;
}

int UIAdapter::startUI(bool silentMode, CountedString silentFile, bool recordMode, CountedString recordFile,
                       CountedString /*textUiPathOption*/) {
  const char* fileName = textUiMode ? kTextProgram : kGuiProgram;
  const CountedString found = findUserInterface(fileName);
  if (found.length == 0) {
    platform::ShowMessageBox(std::string("Unable to find file ") + fileName +
                                 ".  Please make sure you have all files required for the install to proceed.",
                             kMissingCaption, platform::kMbOk | platform::kMbIconError);
    return -1;
  }
  std::vector<std::string> arguments = userInterfaceArguments(found, silentMode, silentFile, recordMode, recordFile);
  const CountedString commandLine = CommandLineOf(arguments);
  LogLine(commandLine);

  // Start exactly the file that was checked: a bare name would otherwise be
  // looked up beside the engine or along PATH first.
  arguments[0] = found == fileName ? std::string("./") + fileName : platform::NativePath(found.CStr());
  // A fresh object drops the state of any earlier start, so IsStarted and HasEnded describe only
  // this program.
  userInterface = platform::Process();
  // The user interface ends with this process; it inherits the id, since it
  // may find itself handed to another parent before it can look at its own.
  platform::SetEnv(uimsg::kEngineProcessVariable, std::to_string(platform::ProcessId()));
  std::string reason;
  const int result = userInterface.Start(arguments, std::string(), &reason) ? 0 : -1;
  if (result != 0) LogLine("\r\n UIAdapter::startUI -- ", CountedString(reason.c_str()));
  LogLine("\r\n UIAdapter::startUI -- UI Started Result: ", CountedString(result), ":", commandLine);
  return result;
}

int UIAdapter::AwaitResult(CountedString& message, CountedString& name) {
  bool lastLook = false;
  for (;;) {
    // A result larger than the buffer is the size needed. For example, an 8192-byte buffer and a
    // 12000-byte message give n = 12000, so the buffer is resized and the receive is repeated.
    const int n = channelPortal.ReceiveChannelMessage(receiveBuffer.data(), receiveBufferLength, true);
    if (n > receiveBufferLength) {
      LogLine("\r\nDrovanquist::AwaitResult: Message received but",
          "needs more buffer\r\n\thave:needed - ", CountedString(receiveBufferLength), ":", CountedString(n));
      receiveBufferLength = n;
      receiveBuffer.assign(static_cast<std::size_t>(n), '\0');
      continue;
    }
    // Any positive size that fits is parsed. Zero or negative means nothing was waiting.
    if (n > 0) return takeMessage(n, message, name);
    if (lastLook) {
      // The exit status tells a user interface that failed apart from one
      // that was closed.
      int exitCode = 0;
      userInterface.ExitCode(&exitCode);
      endedExitCode = exitCode;
      LogLine("\r\nUIAdapter::AwaitResult: the user interface (process ", CountedString(userInterface.Id()),
          ") has ended with exit code ", CountedString(exitCode), " and no message is waiting: taken as ",
          kShutdownName);
      const std::string note = platform::ExitCodeNote(exitCode);
      if (!note.empty()) LogLine("\r\nUIAdapter::AwaitResult: ", note.c_str());
      message = CountedString();
      name = kShutdownName;
      return kUserInterfaceEnded;
    }
    // A program that has ended wrote its last message before it ended: one
    // more look finds it.
    if (userInterface.IsStarted() && userInterface.HasEnded()) {
      lastLook = true;
      continue;
    }
    platform::SleepMilliseconds(kPollMilliseconds);
  }
}

int UIAdapter::takeMessage(int size, CountedString& message, CountedString& name) {
  // The last received byte is overwritten with a terminator, so the parser never reads past the
  // data. For example, size 5 clears index 4.
  receiveBuffer[static_cast<std::size_t>(size - 1)] = '\0';
  const char* text = receiveBuffer.data();
  LogLine("\r\nUIAdapter::AwaitResult: Message received \r\n\tLength = ",
      CountedString(static_cast<int>(std::strlen(text))));
  CountedString readName;
  CountedString readType;
  try {
    DomHelper dom;
    DomDocument document = dom.ParseText(text);
    const xercesc::DOMElement* element = DomHelper::FirstElement(document.get(), "Response");
    if (element == nullptr) {
      LogLine("\r\nNo \"Response\" found.  Trying \"Request\". \r\n");
      element = DomHelper::FirstElement(document.get(), "Request");
      // Returning -1 here bypasses the contents log below. Parse failures and other types still
      // reach it.
      if (element == nullptr) return -1;
    }
    readName = AttributeOf(dom, element, "name");
    readType = AttributeOf(dom, element, "type");
    // Only this type is accepted. The whole text is returned, not just the element.
    if (readType == "DvUiCommunication") {
      message = text;
      name = readName;
      return 1;
    }
  } catch (...) {
    // Not readable as a UI message: reported below with what was read.
  }
  // The exit code field is logged as a fixed "0". The function returns the received size, which
  // never equals 1 or -1 for such a text unless size is 1.
  LogLine("\r\nUIAdapter::AwaitResult: Message contents \r\n\tname:type:exitcode:failuretitle:comment = ", readName,
      ":", readType, ":", "0", ":", ":", "\r\n");
  return size;
}
