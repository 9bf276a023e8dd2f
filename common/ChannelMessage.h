// ChannelMessage: the message layer of one channel end. It keeps the end's
// configuration, wraps a caller's XML body in the channel envelope and hands it
// to the transport, receives the next message addressed to its end, checks the
// envelope's addressing and answers with an acknowledgement when asked to.
#pragma once

#include <xercesc/dom/DOM.hpp>

#include "common/CountedString.h"
#include "common/NativeChannel.h"
#include "platform/Clock.h"

// Name of the channel configuration file in the install directory.
extern const CountedString configFileName;

class ChannelMessage {
 public:
  ChannelMessage();
  virtual ~ChannelMessage();

  // 1 success; -1 the configuration file cannot be read; -2 the given text
  // cannot be read; -3 a required value is empty; -4 the transport is not
  // configured (refused its part, or no ControlChannel at all); -5 the XML
  // parser library could not be started.
  int Init(const CountedString& configuration);
  int Init(const CountedString& configuration, const CountedString& installDirectory);

  // 1 placed; -1 not initialised; -2 placing failed; -3 envelope not built;
  // -4 bad message type; -5 an argument is empty or not usable in a file name;
  // -6 the transport raised an exception; -7 the message is larger than a
  // receiver reads (FileHandler::maxMessageBytes), nothing placed.
  int Send(CountedString body, CountedString id, CountedString name, CountedString type,
           CountedString messageType, bool ack);
  int SendToAppServer(CountedString body, CountedString messageType, bool ack);
  // Message length + 1 when received or when the buffer is too small (then
  // nothing is copied and the message stays); 0 no message; negative failures.
  int Receive(char* buffer, int length, int flag);
  int GetArchiveDirectory(char* buffer, int length);

  // Where sending times come from (the system clock unless a test fixes it).
  using Clock = platform::UtcTime (*)();
  void SetClock(Clock now) { clock = now; }

 private:
  // Reads the first ChannelPortal of a configuration document, the transport's
  // part included; fromFile says which source it is (the two reset different
  // values).
  void ReadConfiguration(const xercesc::DOMDocument* document, bool fromFile);
  CountedString ValueReport() const;
  // Builds the envelope for the current message fields; false when the body
  // cannot be used.
  bool BuildEnvelope(const CountedString& body, bool ack);
  // Checks the received envelope and fills the message and peer fields from it;
  // the acknowledgement text is built when one is asked for.
  bool Verify(const CountedString& text, bool* ackWanted, CountedString* ackText, bool* hasChannelMessage);
  bool AddressMatches(const xercesc::DOMElement* target) const;

  CountedString installDirectory;
  CountedString messageId;
  CountedString messageText;
  CountedString dateTime;
  CountedString messageType;
  CountedString peerName;
  CountedString peerType;
  CountedString peerId;
  CountedString selfName;
  CountedString selfType;
  CountedString selfId;
  CountedString selfGeography;
  CountedString appServerName;
  CountedString appServerType;
  CountedString appServerId;
  CountedString toolSignature;
  CountedString userWwid;
  NativeChannel nativeChannel;
  bool initialised;

  // Outcome of the last NativeChannel::Init of this Init; 0 when none ran.
  int transportResult;
  bool xmlReady;
  Clock clock;
};
