/*
 * Reads the wall clock as UTC calendar fields, formats such fields with strftime, and sleeps for a
 * span of milliseconds, resuming with the remaining time after signal interruptions.
 */
#include "Clock.h"

#include <sys/time.h>

#include <cerrno>
#include <ctime>

namespace platform {

UtcTime UtcNow() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts;
  ::gmtime_r(&now.tv_sec, &parts);
  UtcTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  // Nanoseconds are truncated to whole milliseconds: 999999999 ns gives 999.
  t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return t;
}

std::string FormatUtc(const UtcTime& time, const char* format) {
  struct tm parts = {};
  parts.tm_year = time.year - 1900;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  char buffer[128];
  // strftime returns 0 when the result would not fit in 128 bytes, so an overlong result comes
  // back as an empty string.
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &parts);
  return std::string(buffer, n);
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec wait;
  wait.tv_sec = milliseconds / 1000;
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
