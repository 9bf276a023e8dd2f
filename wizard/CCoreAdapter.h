// CCoreAdapter: the wizard's end of the message channel, the client
// "DrovanquistGUI" of type "UI" talking to the engine, the channel's
// application server "Core". It opens the channel on a directory, waits for
// the engine's next request and sends the wizard's replies.
#pragma once

#include <functional>

#include "common/ChannelPortal.h"
#include "common/CountedString.h"

class CCoreAdapter : public ChannelPortal {
 public:
  // GetCoreMessage's result when the engine has ended while the wizard waited.
  static constexpr int kEngineEnded = -300;
  static constexpr int kFirstBufferSize = 8192;

  CCoreAdapter();
  ~CCoreAdapter() override;

  // channelPath: the folder that holds the message folder "msg".
  // 1 when the channel end is open, -1 when the channel could not be opened.
  int Init(const CountedString& channelPath);
  // Waits for the next request: 1 with its name and whole text, -10 when the
  // adapter is not open, -200 when waiting failed, kEngineEnded when the
  // engine watch reports that the engine is gone and no message is waiting.
  int GetCoreMessage(CountedString& contents, CountedString& name);
  // 1 when the channel took the reply, -10 when not open, -2 when refused.
  int SendCoreMessage(const CountedString& reply, const CountedString& name);

  // Asked while no message is waiting; true ends the wait (see kEngineEnded).
  // Without a watch the wait has no end but a message.
  void SetEngineWatch(std::function<bool()> engineEnded);

  // The configuration text that Init hands to the channel.
  static CountedString ConfigurationText(const CountedString& channelPath);

  bool initialised;

 private:
  // 1 with the request taken from text, 0 when the text is not a UI message.
  int TakeRequest(const char* text, CountedString& contents, CountedString& name);

  std::function<bool()> engineWatch;
};
