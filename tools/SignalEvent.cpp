// signal-event NAME: sets the named event NAME, for installers and tests that
// release a waiting engine. Exit codes: 0 set, 1 wrong use or invalid name,
// 2 the event does not exist or cannot be set.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/NamedEvent.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: signal-event NAME\n");
    return 1;
  }
  std::string name = argv[1];
  if (!platform::NamedEvent::IsValidName(name)) {
    std::fprintf(stderr, "signal-event: invalid event name \"%s\"\n", name.c_str());
    return 1;
  }
  std::string error;
  std::unique_ptr<platform::NamedEvent> event = platform::NamedEvent::Open(name, &error);
  if (!event) {
    std::fprintf(stderr, "signal-event: %s\n", error.c_str());
    return 2;
  }
  if (!event->Signal()) {
    std::fprintf(stderr, "signal-event: cannot set event \"%s\"\n", name.c_str());
    return 2;
  }
  return 0;
}
