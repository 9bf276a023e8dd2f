/*
 * Forwards each portal operation to a ChannelMessage that the portal creates in its constructor
 * and deletes in its destructor, writing a marker line to the global log before each call.
 * Construction opens the global log if it is not open yet, so the static globalPortal opens it at
 * start-up.
 */
#include "common/ChannelPortal.h"

#include "common/ChannelMessage.h"
#include "common/CountedString.h"
#include "common/LogFile.h"

namespace {

const char buildVersion[] = "1.4.0 $Name:  $ Built: Jul 30 2007 21:18:25";

// Constant-initialised, so that it may be set before static start-up.
bool rotateStartLog = true;

}  // namespace

// The flag is read only while the log is still closed, so a call made after the first portal is
// built changes nothing.
void ChannelPortal::AddStartLinesToEarlierLog() { rotateStartLog = false; }

ChannelPortal::ChannelPortal() : channelMessage(new ChannelMessage) {
  if (!globalLog.IsOpen()) {
    // The earlier file is rotated unless AddStartLinesToEarlierLog cleared the flag; the start
    // line is written only when Open returns 1.
    if (globalLog.Open(CountedString(".") + "/" + "WorkArea/channelportal.log", 1000, rotateStartLog) == 1)
      LogLine("ChannelPortal v1.0 Log Start");
  }
  // An empty build string is logged as 0.0.0.0.
  LogLine("\r\n### ChannelPortal Build Version : ", (buildVersion[0] != '\0' ? buildVersion : "0.0.0.0"));
  LogLine("\r\n### ChannelPortal::ChannelPortal");
  LogLine("ChannelPortal: object created");
}

ChannelPortal::~ChannelPortal() {
  LogLine("\r\n### ChannelPortal::~ChannelPortal");
  // The message layer is deleted between the two log lines, so the last line is written after it
  // is gone.
  delete channelMessage;
  LogLine("ChannelPortal: object destroyed");
}

int ChannelPortal::Init(const char* configuration) {
  LogLine("\r\n### ChannelPortal::Init \r\n\tparam = ", configuration);
  return channelMessage->Init(CountedString(configuration));
}

int ChannelPortal::Init(const char* configuration, const char* installDirectory) {
  LogLine("\r\n### ChannelPortal::Init \r\n\tparam = ", configuration, ":", installDirectory);
  return channelMessage->Init(CountedString(configuration), CountedString(installDirectory));
}

int ChannelPortal::ReceiveChannelMessage(char* buffer, int length, int flag) {
  LogLine("\r\n### ChannelPortal::ReceiveChannelMessage");
  return channelMessage->Receive(buffer, length, flag);
}

int ChannelPortal::SendChannelMessage(const char* body, const char* receiverId, const char* receiverName,
                                      const char* receiverType, const char* messageType, bool ack) {
  LogLine("\r\n### ChannelPortal::SendChannelMessage");
  return channelMessage->Send(body, receiverId, receiverName, receiverType, messageType, ack);
}

int ChannelPortal::SendToAppServer(const char* body, const char* messageType, bool ack) {
  LogLine("\r\n### ChannelPortal::SendToAppServer");
  return channelMessage->SendToAppServer(body, messageType, ack);
}

int ChannelPortal::GetArchiveDirectory(char* buffer, int length) {
  LogLine("\r\n### ChannelPortal::GetArchiveDirectory");
  return channelMessage->GetArchiveDirectory(buffer, length);
}

ChannelPortal globalPortal;
