// MessageId: the names of the channel. A message id is the sending time
// ("%Y%m%d%H%M%S" and the milliseconds without leading zeros) followed by
// ",", the sender's id and name and the receiver's id and name, all
// separated by ","; it is also the message file's name, so receivers find their
// messages by its last two fields.
#pragma once
#include <cstdint>
#include <string>

#include "common/CountedString.h"
#include "platform/Clock.h"

class MessageId {
 public:
  static CountedString Make(const platform::UtcTime& time, const CountedString& senderId,
                            const CountedString& senderName, const CountedString& receiverId,
                            const CountedString& receiverName);
  // The envelope's dateTime: "%Y-%m-%d %H:%M:%S", ".", the milliseconds, "Z".
  static CountedString DateTime(const platform::UtcTime& time);

  // Pick patterns: every message addressed to this id and name, and every
  // message addressed to any end of the name (receiver id "0").
  static CountedString PatternFor(const CountedString& receiverId, const CountedString& receiverName);

  // True when the text can stand as one field of a file name: not empty, no
  // path separator, "..", ",", wildcard or control character.
  static bool IsSafeField(const CountedString& field);

  // The sending time in a file name, as numbers: the 14 digits of date and time
  // and the milliseconds. False when the name does not start with such a time.
  static bool SendingTime(const std::string& name, std::int64_t* dateTime, int* milliseconds);
};
