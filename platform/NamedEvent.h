// Named events with automatic reset (Windows: CreateEvent, OpenEvent, SetEvent,
// WaitForSingleObject), over POSIX named semaphores. The event "name" lives as
// the semaphore "/quenmark.event.name" (see docs/platform.md).
#pragma once
#include <memory>
#include <string>

namespace platform {

class NamedEvent {
 public:
  // A name is 1 to 200 characters of letters, digits, "_", "-", ".", "{" and "}";
  // anything else (separators, blanks, control characters) is refused before use.
  static bool IsValidName(const std::string& name);

  // Creates the event, not signalled; when it exists already, opens it as it is.
  // Null with a reason in *error when the name is invalid or the event cannot be made.
  static std::unique_ptr<NamedEvent> Create(const std::string& name, std::string* error);
  // Opens an existing event; null when the name is invalid or there is no such event.
  static std::unique_ptr<NamedEvent> Open(const std::string& name, std::string* error);

  // Closes the handle; the handle that created the event also removes its name.
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  const std::string& Name() const { return name_; }
  // Sets the event. A set event stays set (once, however often it is set)
  // until one wait takes it.
  bool Signal();
  // Takes the event when it is set, without blocking.
  bool TryWait();
  // Waits up to timeoutMilliseconds (negative: without a limit) for the event
  // and takes it; false on time-out.
  bool Wait(int timeoutMilliseconds);

 private:
  NamedEvent(const std::string& name, void* semaphore, bool owner);

  std::string name_;
  void* semaphore_;  // sem_t*, kept opaque so that users need no POSIX header
  bool owner_;
};

}  // namespace platform
