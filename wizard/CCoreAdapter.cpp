/*
 * Connects the wizard to the engine over the message channel. Init hands the channel a
 * configuration that names the folder. GetCoreMessage polls for messages and passes each one to
 * TakeRequest, which keeps only UI messages. SendCoreMessage posts a reply to the application
 * server. Until Init succeeds, both GetCoreMessage and SendCoreMessage answer -10.
 */
#include "wizard/CCoreAdapter.h"

#include <cstring>
#include <utility>
#include <vector>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "common/XmlText.h"
#include "platform/Clock.h"

namespace {

CountedString AttributeOf(DomHelper& dom, const xercesc::DOMElement* element, const XMLCh* name) {
  return dom.ToString(element->getAttribute(name));
}

}  // namespace

CCoreAdapter::CCoreAdapter() : initialised(false) { LogLine("\nCCoreAdapter::CCoreAdapter() - constructed"); }

CCoreAdapter::~CCoreAdapter() { LogLine("\nCCoreAdapter::~CCoreAdapter() - destructed"); }

CountedString CCoreAdapter::ConfigurationText(const CountedString& channelPath) {
  // The folder is a value in an attribute: "&", "<" or a quote in it must not
  // break the text (the engine publishes folders as they are, "R&D" included).
  return "<Drovanquist><Configuration><ChannelPortal><ControlChannel parentDir=\"" + XmlEscape(channelPath) +
         "\" inDir=\"msg\" outDir=\"msg\" archiveDir=\"todelete\" /><AppServer name=\"Core\" type=\"DvCore\" />"
         "<Server name=\"DrovanquistGUI\" type=\"UI\" id=\"0\" geography=\"Global\" clientType=\"GuiComponent\"/>"
         "<Tool signature=\"DrovanquistGUI v1.0\" /><User wwid=\"00000000\" /></ChannelPortal></Configuration>"
         "</Drovanquist>";
}

int CCoreAdapter::Init(const CountedString& channelPath) {
  LogLine("\nCCoreAdapter::Init() - attempting");
  // Only a negative result from the channel counts as failure; initialised then stays false.
  if (ChannelPortal::Init(ConfigurationText(channelPath).CStr()) < 0) {
    LogLine("\nCoreAdapter::Init: Channel Init failed");
    return -1;
  }
  initialised = true;
  LogLine("\nCCoreAdapter::Init() - initialized");
  return 1;
}

void CCoreAdapter::SetEngineWatch(std::function<bool()> engineEnded) { engineWatch = std::move(engineEnded); }

// contents and name are cleared first, so every result other than 1 leaves them empty.
int CCoreAdapter::GetCoreMessage(CountedString& contents, CountedString& name) {
  if (!initialised) return -10;
  contents = "";
  name = "";
  int size = kFirstBufferSize;
  std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
  for (;;) {
    int result = 0;
    try {
      result = ReceiveChannelMessage(buffer.data(), size, 1);
    } catch (...) {
      LogLine("\nCoreAdapter::GetCoreMessage: Exception while waiting for message");
      return -200;
    }
    // Nothing arrived: the engine watch, when set, may end the wait; otherwise it polls again
    // after 1 ms.
    if (result <= 0) {
      if (engineWatch && engineWatch()) return kEngineEnded;
      platform::SleepMilliseconds(1);
      continue;
    }
    // With 8192 bytes and a result of 10000, the buffer becomes 10000 bytes and the receive is
    // repeated.
    if (result > size) {
      // The message did not fit and is still in the channel: take it with a buffer of its size.
      LogLine("\nCoreAdapter::GetCoreMessage: Message received but needs more buffer\n\thave:needed", size, ":",
              result);
      size = result;
      buffer.assign(static_cast<std::size_t>(size), '\0');
      continue;
    }
    // The terminator goes on the last received byte, which stays inside the buffer even when
    // result equals size.
    buffer[static_cast<std::size_t>(result - 1)] = '\0';
    // A message that TakeRequest rejects is dropped, and the loop waits for the next one.
    if (TakeRequest(buffer.data(), contents, name) == 1) return 1;
  }
}

// Request is looked for before Response. A parse exception, a text with neither element, or a type
// other than the UI type all give 0. contents and name are set only once the type matches.
int CCoreAdapter::TakeRequest(const char* text, CountedString& contents, CountedString& name) {
  LogLine("\nCoreAdapter::GetCoreMessage: Message received \n\tLength = ", static_cast<int>(std::strlen(text)));
  try {
    DomHelper dom;
    const DomDocument document = dom.ParseText(text);
    const xercesc::DOMElement* element = DomHelper::FirstElement(document.get(), "Request");
    if (element == nullptr) element = DomHelper::FirstElement(document.get(), "Response");
    if (element == nullptr) {
      LogLine("\nCoreAdapter::GetCoreMessage: Exception while parsing message");
      return 0;
    }
    const CountedString type = AttributeOf(dom, element, u"type");
    if (!type.Compare(uimsg::kType, -1, false)) {
      LogLine("\nCoreAdapter::GetCoreMessage: Invalid message type :" + type + ". Expected :DvUiCommunication");
      return 0;
    }
    name = AttributeOf(dom, element, u"name");
    contents = text;
  } catch (...) {
    LogLine("\nCoreAdapter::GetCoreMessage: Exception while parsing message");
    return 0;
  }
  LogLine("\nCoreAdapter::GetCoreMessage: Returning message contents \n\t");
  return 1;
}

int CCoreAdapter::SendCoreMessage(const CountedString& reply, const CountedString& /*name*/) {
  if (!initialised) return -10;
  // The reply always goes to the application server as a Request; the name argument plays no part
  // in sending it.
  if (SendToAppServer(reply.CStr(), "Request", false) >= 0) return 1;
  LogLine("\nCoreAdapter::SendCoreMessage: Channel Send failed");
  return -2;
}
