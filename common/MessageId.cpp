#include "common/MessageId.h"

#include <cctype>
#include <cstring>

CountedString MessageId::Make(const platform::UtcTime& time, const CountedString& senderId,
                              const CountedString& senderName, const CountedString& receiverId,
                              const CountedString& receiverName) {
  CountedString id(platform::FormatUtc(time, "%Y%m%d%H%M%S").c_str());
  id += CountedString(static_cast<unsigned>(time.millisecond));
  return id + "," + senderId + "," + senderName + "," + receiverId + "," + receiverName;
}

CountedString MessageId::DateTime(const platform::UtcTime& time) {
  CountedString text(platform::FormatUtc(time, "%Y-%m-%d %H:%M:%S").c_str());
  return text + "." + CountedString(static_cast<unsigned>(time.millisecond)) + "Z";
}

CountedString MessageId::PatternFor(const CountedString& receiverId, const CountedString& receiverName) {
  return CountedString("*,*,*,") + receiverId + "," + receiverName;
}

bool MessageId::IsSafeField(const CountedString& field) {
  if (field.length == 0) return false;
  if (std::strstr(field.CStr(), "..") != nullptr) return false;
  for (const char* p = field.CStr(); *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f) return false;
    if (std::strchr("/\\,*?", c) != nullptr) return false;
  }
  return true;
}

bool MessageId::SendingTime(const std::string& name, std::int64_t* dateTime, int* milliseconds) {
  const std::size_t fieldEnd = name.find(',');
  const std::size_t digits = fieldEnd == std::string::npos ? name.size() : fieldEnd;
  if (digits < 15 || digits > 17) return false;
  for (std::size_t i = 0; i < digits; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  *dateTime = std::stoll(name.substr(0, 14));
  *milliseconds = std::stoi(name.substr(14, digits - 14));
  return *milliseconds <= 999;
}
