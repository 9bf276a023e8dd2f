#include "Console.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace platform {
namespace {

// Holds SIGPIPE back for this thread while it lives and drops one that the
// guarded writes raised: a console write to a pipe nobody reads any more must
// fail, not end the program (scripts often stop reading early, as
// "grep -q" does).
class BrokenPipeGuard {
 public:
  BrokenPipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    wasPending_ = IsPending();
  }
  ~BrokenPipeGuard() {
    if (!wasPending_ && IsPending()) {
      const timespec now = {0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeGuard(const BrokenPipeGuard&) = delete;
  BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

 private:
  bool IsPending() const {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }

  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
};

}  // namespace

void ConsoleWrite(const std::string& text) { ConsoleWriteTo(stdout, text); }

void ConsoleWriteTo(std::FILE* stream, const std::string& text) {
  BrokenPipeGuard guard;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int ConsoleReadChar() { return std::getchar(); }

void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // open gives the lowest free number, which is this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened > 2) ::close(opened);
  }
}

void FailWritesPastTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
