// ChannelPortal: the message channel as each program holds it. Every operation
// writes one marker line to the global log and forwards to the message layer,
// which the portal owns. The first portal of a program opens the global log.
#pragma once

class ChannelMessage;

class ChannelPortal {
 public:
  ChannelPortal();
  ChannelPortal(const ChannelPortal&) = delete;
  ChannelPortal& operator=(const ChannelPortal&) = delete;

  virtual int Init(const char* configuration);
  virtual int Init(const char* configuration, const char* installDirectory);
  virtual int ReceiveChannelMessage(char* buffer, int length, int flag);
  virtual int SendChannelMessage(const char* body, const char* receiverId, const char* receiverName,
                                 const char* receiverType, const char* messageType, bool ack);
  virtual int SendToAppServer(const char* body, const char* messageType, bool ack);
  virtual int GetArchiveDirectory(char* buffer, int length);
  virtual ~ChannelPortal();

  // The first portal opens "WorkArea/channelportal.log" below the working
  // folder and moves an earlier file of that name to ".prev". That file is the
  // wizard's log; the engine, whose own log replaces it at once, calls this
  // before static start-up so that its first lines are added to the file
  // instead, and the wizard's logs (of a wizard still running, and the one
  // kept from the run before) stay where they are.
  static void AddStartLinesToEarlierLog();

 private:
  ChannelMessage* channelMessage;
};

// The library's own portal, built at static start-up: it opens the global log
// and starts the XML parser library before any owner's code runs.
extern ChannelPortal globalPortal;
