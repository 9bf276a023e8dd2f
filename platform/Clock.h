// Wall-clock time in UTC with milliseconds, and sleeping.
#pragma once
#include <string>

namespace platform {

struct UtcTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

UtcTime UtcNow();
// strftime-style formatting of a UTC time ("%Y-%m-%d %H:%M:%S" and the like).
std::string FormatUtc(const UtcTime& time, const char* format);
void SleepMilliseconds(int milliseconds);

}  // namespace platform
