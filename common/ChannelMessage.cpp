/*
 * Implements one channel end on top of NativeChannel. Init must succeed before Send,
 * SendToAppServer, Receive or GetArchiveDirectory do anything other than return -1. It reads the
 * install directory's configuration file and then the caller's text through ReadConfiguration, so
 * values in the text override the file. Send fills the shared message and peer fields, and
 * BuildEnvelope turns them into messageText for the transport. Receive picks a message, copies it
 * out, archives it, lets Verify refill those same fields from the received envelope, and may call
 * Send to acknowledge it. That last call overwrites the fields again.
 */
#include "common/ChannelMessage.h"

#include <cstring>
#include <memory>

#include "common/DomHelper.h"
#include "common/FileHandler.h"
#include "common/LogFile.h"
#include "common/MessageId.h"
#include "common/ReadAttributeList.h"
#include "common/DomString.h"
#include "common/XmlPlatform.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/ThisProcess.h"

// Init joins this name to installDirectory to form the file's path.
const CountedString configFileName("dvapp.config");

namespace {

// A sender whose id is taken by a waiting message tries the next millisecond;
// this bounds how long it keeps trying.
const int placeAttempts = 1000;

// The DomParseError thrown here reaches Send's and Receive's catch-all handlers, which turn it
// into -3 or a failed verification.
DomDocument NewDocument(const char* rootName) {
  DomDocument document = DomHelper::CreateDocument(rootName);
  if (!document) throw DomParseError("cannot create a document");
  return document;
}

// The element is created in the parent's own document and returned, so calls can be nested to
// build a chain of elements.
xercesc::DOMElement* AppendElement(xercesc::DOMNode* parent, const char* name) {
  return static_cast<xercesc::DOMElement*>(
      parent->appendChild(parent->getOwnerDocument()->createElement(DomString(name))));
}

void SetAttribute(xercesc::DOMElement* element, const char* name, const CountedString& value) {
  element->setAttribute(DomString(name), DomString(value.CStr()));
}

// Callers pass only nodes they have first tested by node type or with IsElementNamed.
const xercesc::DOMElement* AsElement(const xercesc::DOMNode* node) {
  return static_cast<const xercesc::DOMElement*>(node);
}

// Copies text with its NUL into the caller's buffer when it fits; the size the
// buffer needs either way.
int CopyWhenItFits(const CountedString& text, char* buffer, int length, bool* copied) {
  // A null buffer counts as zero length, so nothing is copied. Copying needs room for the NUL: for
  // a 5-character text, a length of 6 copies and a length of 5 does not, and both return 6.
  const int usable = buffer == nullptr ? 0 : length;
  *copied = usable > text.length;
  if (*copied) std::memcpy(buffer, text.CStr(), static_cast<std::size_t>(text.length) + 1);
  return text.length + 1;
}

}  // namespace

// The parser is started once per object. Every later Init fails with -5 when this start failed.
// The clock defaults to the system's UTC time.
ChannelMessage::ChannelMessage()
    : initialised(false), transportResult(0), xmlReady(false), clock(&platform::UtcNow) {
  xmlReady = XmlPlatform::Initialise();
  if (!xmlReady) LogLine("Failed Xerces Init! Exception =\r\n\t", XmlPlatform::FailureText().c_str());
}

// The parser library stays started for the rest of the process (XmlPlatform).
ChannelMessage::~ChannelMessage() = default;

// An all-blank directory leaves installDirectory as it was, so an earlier value, or Init's "."
// default, is used. A usable directory is also exported to the environment as Channel_INSTALLDIR.
int ChannelMessage::Init(const CountedString& configuration, const CountedString& directory) {
  LogLine("\r\n### ChannelMessage::Init (Extended) \r\n\tparam = <x>:", directory);
  const CountedString trimmed = directory.Trimmed();
  if (trimmed.length > 0) {
    installDirectory = trimmed;
    platform::SetEnv("Channel_INSTALLDIR", trimmed.CStr());
  }
  return Init(configuration);
}

// Only direct children of the first ChannelPortal are read, so a repeated element overwrites what
// the earlier one set. The file pass clears the app server's name and type and the end's id before
// reading them. The caller's pass does not clear them, so it can leave the file's values in place.
void ChannelMessage::ReadConfiguration(const xercesc::DOMDocument* document, bool fromFile) {
  const xercesc::DOMElement* portal =
      DomHelper::FirstElement(const_cast<xercesc::DOMDocument*>(document), "ChannelPortal");
  // Init catches this and returns -1 for the file or -2 for the caller's text.
  if (portal == nullptr) throw DomParseError("no ChannelPortal element");
  for (const xercesc::DOMNode* child = portal->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
    const xercesc::DOMElement* element = AsElement(child);
    if (IsElementNamed(element, "ControlChannel")) {
      // Each ControlChannel initialises the transport again from this document, so transportResult
      // holds the outcome of the last one, possibly one taken from the caller's text.
      transportResult = nativeChannel.Init(document);
    } else if (IsElementNamed(element, "AppServer")) {
      if (fromFile) appServerName = appServerType = CountedString();
      // The id is reset to "0" before each AppServer element is read, whichever source it comes
      // from.
      appServerId = "0";
      const AttributeTarget table[] = {
          {"name", &appServerName}, {"type", &appServerType}, {"id", &appServerId}, {nullptr, nullptr}};
      ReadAttributeList(element, table);
    } else if (IsElementNamed(element, "Server")) {
      if (fromFile) selfId = CountedString();
      const AttributeTarget table[] = {{"name", &selfName}, {"type", &selfType}, {"geography", &selfGeography},
                                       {"id", &selfId}, {nullptr, nullptr}};
      ReadAttributeList(element, table);
      // With no id configured, the process id is used, so two ends in one process with no
      // configured id share one.
      if (selfId.length == 0) selfId = CountedString(platform::ProcessId());
    } else if (IsElementNamed(element, "Tool")) {
      const AttributeTarget table[] = {{"signature", &toolSignature}, {nullptr, nullptr}};
      ReadAttributeList(element, table);
    } else if (IsElementNamed(element, "User")) {
      const AttributeTarget table[] = {{"wwid", &userWwid}, {nullptr, nullptr}};
      ReadAttributeList(element, table);
    }
  }
}

CountedString ChannelMessage::ValueReport() const {
  return CountedString("\r\n\tAppSrv name:type:procid = ") + appServerName + ":" + appServerType + ":" + appServerId +
         "\r\n\tSelf name:type:geog:procid = " + selfName + ":" + selfType + ":" + selfGeography + ":" + selfId +
         "\r\n\tTool signature = " + toolSignature + "\r\n\tUser wwid = " + userWwid;
}

// The two flags are reset first, so an Init that fails leaves the object unusable even after an
// earlier success. The steps run in order: parser check (-5), file (-1), caller's text (-2), nine
// required values (-3), transport (-4).
int ChannelMessage::Init(const CountedString& configuration) {
  LogLine("\r\n### ChannelMessage::Init \r\n\tparam = ", configuration);
  initialised = false;
  transportResult = 0;
  if (!xmlReady) {
    LogLine("\r\nChannelMessage::Init: Failed - XML parser not started");
    return -5;
  }
  // A relative path results when no directory has been given, so the file is looked up in the
  // current directory.
  if (installDirectory.length == 0) installDirectory = ".";
  const CountedString path = installDirectory + "/" + configFileName;
  LogLine("Configuration file path: ", path);

  // Both catch clauses share this log and the -1 result.
  const auto unreadable = [&path] {
    LogLine("\r\nChannnelMessage::Init: Exception while attempting to read config file : ", path);
    return -1;
  };
  try {
    DomHelper file;
    DomDocument document = file.ParseFile(path.CStr());
    if (!document) {
      LogLine("\r\nChannelMessage::Init: Config file cannot be read : ", path);
      return -1;
    }
    // The whole document is rendered as text only when the log is open.
    if (globalLog.IsOpen())
      LogLine("\r\nChannelMessage::Init: read config file = ", path, "\r\n", file.NodeToText(document.get()));
    ReadConfiguration(document.get(), true);
  } catch (const DomParseError& e) {
    // The parser's reason first (where a damaged file stops, or what it
    // lacks), as the media configuration's reader logs it.
    LogLine("\r\nChannelMessage::Init: config file not usable: ", CountedString(e.what()));
    return unreadable();
  } catch (...) {
    return unreadable();
  }
  LogLine("\r\nChannelMessage::Init: Params from config file : ", ValueReport());

  try {
    DomHelper given;
    DomDocument document = given.ParseText(configuration.CStr());
    ReadConfiguration(document.get(), false);
  } catch (...) {
    LogLine("\r\nChannelMessage::Init: Exception while attempting to read input");
    return -2;
  }
  LogLine("\r\nChannelMessage::Init: Params after processing input : ", ValueReport());

  // Every one of these values must be non-empty after both passes, whichever source supplied it.
  const CountedString* required[] = {&appServerName, &appServerType, &appServerId,   &selfName, &selfType,
                                     &selfGeography, &selfId,        &toolSignature, &userWwid};
  for (const CountedString* value : required) {
    if (value->length == 0) {
      LogLine("\r\nChannelMessage::Init: Failed - Missing param");
      return -3;
    }
  }
  // Without any ControlChannel the transport was never configured: every send
  // and receive would fail, so the end is not reported as ready.
  if (transportResult <= 0) {
    LogLine("\r\nChannelMessage::Init: Failed - NativeChannel uninitialized");
    return -4;
  }
  initialised = true;
  LogLine("\r\nChannelMessage::Init: Success");
  return 1;
}

// The fields used here are the ones Send set just before calling this. Only the children of the
// body's first ChannelMessage are copied, not its attributes, and the rendered root is stored in
// messageText.
bool ChannelMessage::BuildEnvelope(const CountedString& body, bool ack) {
  DomDocument envelope = NewDocument("Drovanquist");
  xercesc::DOMElement* message = AppendElement(envelope->getDocumentElement(), "ChannelMessage");
  SetAttribute(message, "id", messageId);
  SetAttribute(message, "dateTime", dateTime);
  SetAttribute(message, "ack", ack ? "true" : "false");
  SetAttribute(message, "type", messageType);
  SetAttribute(message, "version", "1.0");

  xercesc::DOMElement* target = AppendElement(AppendElement(message, "Target"), "Server");
  SetAttribute(target, "name", peerName);
  SetAttribute(target, "type", peerType);
  SetAttribute(target, "id", peerId);

  xercesc::DOMElement* source = AppendElement(message, "Source");
  xercesc::DOMElement* self = AppendElement(source, "Server");
  SetAttribute(self, "name", selfName);
  SetAttribute(self, "type", selfType);
  SetAttribute(self, "geography", selfGeography);
  SetAttribute(self, "id", selfId);
  SetAttribute(AppendElement(source, "User"), "wwid", userWwid);
  SetAttribute(AppendElement(source, "Tool"), "signature", toolSignature);

  DomHelper bodyHelper;
  DomDocument bodyDocument = bodyHelper.ParseText(body.CStr());
  const xercesc::DOMElement* bodyMessage = DomHelper::FirstElement(bodyDocument.get(), "ChannelMessage");
  // Send turns this into -3.
  if (bodyMessage == nullptr) return false;
  // Each child is imported deeply, text and comment nodes included, so the body keeps its content.
  for (const xercesc::DOMNode* child = bodyMessage->getFirstChild(); child != nullptr; child = child->getNextSibling())
    message->appendChild(envelope->importNode(child, true));

  DomHelper writer;
  messageText = writer.NodeToText(envelope->getDocumentElement());
  return true;
}

// The arguments are trimmed before they are checked. Empty values give -5, a bad kind gives -4,
// and fields unsafe for a file name give -5. The peer fields change only after all of these checks
// pass, so a refused call leaves the previous message's fields intact.
int ChannelMessage::Send(CountedString body, CountedString id, CountedString name, CountedString type,
                         CountedString kind, bool ack) {
  if (!initialised) return -1;
  LogLine("\r\n### ChannelMessage::Send: \r\n\tparam = ", name, ":", type, ":", kind, ":",
      (ack ? "1" : "0"), ":\r\n", body);
  body = body.Trimmed();
  id = id.Trimmed();
  name = name.Trimmed();
  type = type.Trimmed();
  kind = kind.Trimmed();
  if (body.length == 0 || id.length == 0 || name.length == 0 || type.length == 0 || kind.length == 0) {
    LogLine("\r\nChannelMessage::Send: Failed - Missing Params");
    return -5;
  }
  if (kind != "Request" && kind != "Response" && kind != "Ack") {
    LogLine("\r\nChannelMessage::Send: Failed. Bad messageType = ", kind);
    return -4;
  }
  // The ids and names become the file name: nothing in them may change where
  // the file goes or which receiver's pattern it matches.
  if (!MessageId::IsSafeField(id) || !MessageId::IsSafeField(name) || !MessageId::IsSafeField(selfId) ||
      !MessageId::IsSafeField(selfName)) {
    LogLine("\r\nChannelMessage::Send: Failed - Bad address = ", id, ",", name);
    return -5;
  }
  messageType = kind;
  LogLine("\r\nChannelMessage::Send: MessageType = ", messageType);
  peerId = id;
  peerName = name;
  peerType = type;

  // Each attempt takes a fresh time and rebuilds the date, the id and the envelope. Only a -3 from
  // the transport (id still taken) leads to another attempt, after a 1 ms sleep. After 1000 such
  // clashes the result is -2.
  for (int attempt = 0; attempt < placeAttempts; ++attempt) {
    if (attempt > 0) platform::SleepMilliseconds(1);
    const platform::UtcTime now = clock();
    dateTime = MessageId::DateTime(now);
    messageId = MessageId::Make(now, selfId, selfName, peerId, peerName);
    LogLine("\r\nChannelMessage::Send: MessageId = ", messageId);

    // Cleared so that a failed build cannot leave the previous message's text behind.
    messageText = CountedString();
    bool built = false;
    try {
      built = BuildEnvelope(body, ack);
    } catch (...) {
      built = false;
    }
    if (!built) {
      LogLine("\r\nChannelMessage::Send: Failed - Exception while creating message");
      return -3;
    }
    // A receiver refuses a file above its bound unread: such a message could
    // never be delivered, so it is not placed at all.
    if (static_cast<unsigned>(messageText.length) > FileHandler::maxMessageBytes) {
      LogLine("\r\nChannelMessage::Send: Failed - Message too large : ", messageText.length,
          " bytes, a receiver reads at most ", static_cast<int>(FileHandler::maxMessageBytes));
      return -7;
    }
    LogLine("\r\nChannelMessage::Send: Created message = \r\n", messageText);

    int placed;
    try {
      placed = nativeChannel.PlaceEnvelope(messageId, messageText, peerType);
    } catch (...) {
      LogLine("\r\nChannelMessage::Send: Failed - Exception from NativeChannel");
      return -6;
    }
    if (placed == -3) continue;  // a message of this id is still waiting: next millisecond
    if (placed < 0) {
      LogLine("\r\nChannelMessage::Send: Failed - NativeChannel");
      return -2;
    }
    LogLine("\r\nChannelMessage::Send: Successful");
    return 1;
  }
  LogLine("\r\nChannelMessage::Send: Failed - NativeChannel");
  return -2;
}

// The target comes from the configured AppServer element, whose id defaults to "0".
int ChannelMessage::SendToAppServer(CountedString body, CountedString kind, bool ack) {
  if (!initialised) return -1;
  LogLine("\r\n### ChannelMessage::SendToAppServer");
  return Send(body, appServerId, appServerName, appServerType, kind, ack);
}

// Each Server child is read into the same three locals, so the values from the last Server are the
// ones tested. The name is compared ignoring letter case, while the type must match exactly. An id
// of "0" matches any end of that name and type. A Target without a Server leaves the name empty,
// and that cannot match because Init requires a non-empty selfName.
bool ChannelMessage::AddressMatches(const xercesc::DOMElement* target) const {
  CountedString name, type, id;
  for (const xercesc::DOMNode* child = target->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (!IsElementNamed(child, "Server")) continue;
    const AttributeTarget table[] = {{"name", &name}, {"type", &type}, {"id", &id}, {nullptr, nullptr}};
    ReadAttributeList(AsElement(child), table);
  }
  return name.Compare(selfName, -1, false) && type == selfType && (id == "0" || id == selfId);
}

// Overwrites messageId, dateTime, messageType and the peer fields. The result is false when the
// ChannelMessage is absent, lacks a required attribute, or is addressed elsewhere, or when its
// Source has no complete sender. hasChannelMessage is set before any of these checks, so Receive
// can tell a missing ChannelMessage apart from a refused one.
bool ChannelMessage::Verify(const CountedString& text, bool* ackWanted, CountedString* ackText,
                            bool* hasChannelMessage) {
  DomHelper helper;
  DomDocument document = helper.ParseText(text.CStr());
  const xercesc::DOMElement* message = DomHelper::FirstElement(document.get(), "ChannelMessage");
  *hasChannelMessage = message != nullptr;
  if (message == nullptr) return false;

  // Each of the four attributes must be present, even if its value is empty.
  const char* required[] = {"id", "dateTime", "type", "ack"};
  for (const char* attribute : required) {
    if (message->getAttributeNode(DomString(attribute)) == nullptr) return false;
  }
  CountedString ack;
  const AttributeTarget table[] = {
      {"id", &messageId}, {"dateTime", &dateTime}, {"type", &messageType}, {"ack", &ack}, {nullptr, nullptr}};
  ReadAttributeList(message, table);
  *ackWanted = ack == "true";

  // Every message names its own sender: nothing of an earlier one stands in.
  peerName = peerType = peerId = CountedString();
  for (const xercesc::DOMNode* child = message->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (IsElementNamed(child, "Target")) {
      if (!AddressMatches(AsElement(child))) return false;
    } else if (IsElementNamed(child, "Source")) {
      for (const xercesc::DOMNode* server = child->getFirstChild(); server != nullptr;
           server = server->getNextSibling()) {
        if (!IsElementNamed(server, "Server")) continue;
        const AttributeTarget sender[] = {{"name", &peerName}, {"type", &peerType}, {"id", &peerId}, {nullptr, nullptr}};
        ReadAttributeList(AsElement(server), sender);
      }
      if (peerName.length == 0 || peerType.length == 0 || peerId.length == 0) return false;
    }
  }

  // The received ChannelMessage is copied whole under ChannelMessage/Ack/OriginalMessage. When
  // Send builds the envelope from it, BuildEnvelope copies the Ack child into the new envelope.
  if (*ackWanted) {
    DomDocument ackDocument = NewDocument("Drovanquist");
    xercesc::DOMElement* original =
        AppendElement(AppendElement(AppendElement(ackDocument->getDocumentElement(), "ChannelMessage"), "Ack"),
                      "OriginalMessage");
    original->appendChild(ackDocument->importNode(message, true));
    DomHelper writer;
    *ackText = writer.NodeToText(ackDocument->getDocumentElement());
    LogLine("\r\nChannelMessage::Receive: Created ack message");
  }
  return true;
}

// Runs in a fixed order: pick, copy to the caller, archive, verify, acknowledge. So a message that
// fails verification (-4, or -6 without a ChannelMessage) has still been copied out and archived.
// flag goes unchanged to PickMessage.
int ChannelMessage::Receive(char* buffer, int length, int flag) {
  if (!initialised) return -1;
  LogLine("\r\n### ChannelMessage::Receive \r\n\tparam = <>:", length);
  messageText = CountedString();

  int picked;
  try {
    picked = nativeChannel.PickMessage(selfId, selfName, messageText, flag);
  } catch (...) {
    LogLine("\r\nChannelMessage::Receive: Failed - Exception from NativeChannel");
    return -5;
  }
  if (picked == 0) {
    LogLine("\r\nChannelMessage::Receive: No message for caller on channel");
    return 0;
  }
  if (picked < 0) {
    LogLine("\r\nChannelMessage::Receive: Failed - NativeChannel");
    return -2;
  }

  bool copied = false;
  const int needed = CopyWhenItFits(messageText, buffer, length, &copied);
  if (!copied) {
    LogLine("\r\nChannelMessage::Receive: Insufficient input buffer length");
    // This is the same length-plus-one value a successful copy returns. The caller tells the two
    // apart by comparing it with the length it passed: for a 9-character message, 10 means copied
    // when the buffer was 10 or more and not copied when it was smaller.
    return needed;
  }
  LogLine("\r\nChannelMessage::Receive: Received message copied to caller \r\n", messageText);

  try {
    // A failed archive is only logged and does not change the result.
    if (nativeChannel.ArchiveMessage(CountedString()) < 0)
      LogLine("\r\nChannelMessage::Receive: Archive Failed : ", messageId);
    LogLine("\r\nChannelMessage::Receive: Message archived");
  } catch (...) {
    LogLine("\r\nChannelMessage::Receive: Failed - Exception from NativeChannel");
  }

  bool ackWanted = false;
  bool hasChannelMessage = true;
  CountedString ackText;
  bool verified = false;
  try {
    // If Verify throws before it sets hasChannelMessage, the flag stays true, so the result is -4.
    verified = Verify(messageText, &ackWanted, &ackText, &hasChannelMessage);
  } catch (...) {
    verified = false;
  }
  if (!hasChannelMessage) return -6;
  if (!verified) {
    LogLine("\r\n\r\nChannelMessage::Receive: Message Verification Failure");
    return -4;
  }
  LogLine("\r\nChannelMessage::Receive: Decomposed Message\r\n\tid:datetime:type:ack = ", messageId, ":",
      dateTime, ":", messageType, (ackWanted ? ":true" : ":false"), "\r\n\tTarget id:name:type = ", peerId, ":",
      peerName, ":", peerType);

  if (ackWanted) {
    // The acknowledgement goes back to the sender read from Source and asks for no acknowledgement
    // itself. The Send call overwrites the message and peer fields, but the caller already holds
    // its copy.
    if (Send(ackText, peerId, peerName, peerType, "Ack", false) < 0)
      LogLine("\r\nChannelMessage::Receive: Failed send ack");
    else
      LogLine("\r\nChannelMessage::Receive: Success send ack");
  }
  return needed;
}

int ChannelMessage::GetArchiveDirectory(char* buffer, int length) {
  // -1 here and on a transport failure; -2 when the transport throws. Otherwise the result has the
  // same meaning as in Receive: length plus one, copied only when it fits.
  if (!initialised) return -1;
  LogLine("\r\n### ChannelMessage::GetArchiveDirectory \r\n\tparam = <>:", length);
  CountedString path;
  try {
    if (nativeChannel.GetArchiveDirectory(path) < 0) {
      LogLine("\r\nChannelMessage::GetArchiveDirectory: Failed - NativeChannel");
      return -1;
    }
  } catch (...) {
    LogLine("\r\nChannelMessage::GetArchiveDirectory: Failed - Exception from NativeChannel");
    return -2;
  }
  bool copied = false;
  const int needed = CopyWhenItFits(path, buffer, length, &copied);
  if (copied)
    LogLine("\r\nChannelMessage::GetArchiveDirectory: Directory copied to caller \r\n", path);
  else
    LogLine("\r\nChannelMessage::GetArchiveDirectory: Insufficient input buffer length");
  return needed;
}
