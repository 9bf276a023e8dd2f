// Waits for something that another process brings about (a file, a log line,
// a registry value), looking every 10 ms, for tests only.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// True once done() is; after the given number of seconds, whatever done()
// says then.
inline bool WaitUntil(const std::function<bool()>& done, int seconds = 30) {
  for (int i = 0; i < seconds * 100 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

}  // namespace testsupport
