#include "platform/NamedEvent.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/Clock.h"
#include "platform/OwnUser.h"

namespace platform {
namespace {

const std::size_t kMaxNameLength = 200;

std::string SemaphoreName(const std::string& name) { return "/quenmark.event." + name; }

sem_t* AsSemaphore(void* p) { return static_cast<sem_t*>(p); }

bool InvalidName(const std::string& name, std::string* error) {
  if (NamedEvent::IsValidName(name)) return false;
  if (error != nullptr) *error = "invalid event name \"" + name + "\"";
  return true;
}

// The shared-memory file that holds a named semaphore here. Any local user
// may make a semaphore of any name, so one that another user made, or that
// others may open, is not taken: they could set it and end a wait early (on
// Windows another user's session never shares a name with this one).
bool ForeignEvent(const std::string& name, std::string* error) {
  struct stat status;
  if (::stat(("/dev/shm/sem." + SemaphoreName(name).substr(1)).c_str(), &status) != 0) return false;
  if (status.st_uid == OwnUserId() && (status.st_mode & 077) == 0) return false;
  if (error != nullptr) *error = "event \"" + name + "\" belongs to another user or is open to others";
  return true;
}

}  // namespace

bool NamedEvent::IsValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                   c == '{' || c == '}';
    if (!allowed) return false;
  }
  return true;
}

NamedEvent::NamedEvent(const std::string& name, void* semaphore, bool owner)
    : name_(name), semaphore_(semaphore), owner_(owner) {}

NamedEvent::~NamedEvent() {
  ::sem_close(AsSemaphore(semaphore_));
  if (owner_) ::sem_unlink(SemaphoreName(name_).c_str());
}

std::unique_ptr<NamedEvent> NamedEvent::Create(const std::string& name, std::string* error) {
  if (InvalidName(name, error)) return nullptr;
  std::string semName = SemaphoreName(name);
  sem_t* sem = ::sem_open(semName.c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (sem != SEM_FAILED) return std::unique_ptr<NamedEvent>(new NamedEvent(name, sem, true));
  if (errno == EEXIST) return Open(name, error);
  if (error != nullptr) *error = "cannot create event \"" + name + "\": " + std::strerror(errno);
  return nullptr;
}

std::unique_ptr<NamedEvent> NamedEvent::Open(const std::string& name, std::string* error) {
  if (InvalidName(name, error)) return nullptr;
  sem_t* sem = ::sem_open(SemaphoreName(name).c_str(), 0);
  if (sem == SEM_FAILED) {
    if (error != nullptr) *error = "cannot open event \"" + name + "\": " + std::strerror(errno);
    return nullptr;
  }
  if (ForeignEvent(name, error)) {
    ::sem_close(sem);
    return nullptr;
  }
  return std::unique_ptr<NamedEvent>(new NamedEvent(name, sem, false));
}

bool NamedEvent::Signal() {
  // An event is set or not: a count above one would let several waits through.
  // Between the look and the post another process may post as well; the
  // window is small and leaves at worst one extra wake-up.
  int value = 0;
  if (::sem_getvalue(AsSemaphore(semaphore_), &value) != 0) return false;
  if (value > 0) return true;
  return ::sem_post(AsSemaphore(semaphore_)) == 0;
}

bool NamedEvent::TryWait() {
  while (::sem_trywait(AsSemaphore(semaphore_)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool NamedEvent::Wait(int timeoutMilliseconds) {
  if (timeoutMilliseconds < 0) {
    while (::sem_wait(AsSemaphore(semaphore_)) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  // Polled, so that a change of the wall clock cannot stretch the wait.
  const int step = 5;
  for (int waited = 0;; waited += step) {
    if (TryWait()) return true;
    if (waited >= timeoutMilliseconds) return false;
    SleepMilliseconds(step);
  }
}

}  // namespace platform
