#include "platform/ShellOpen.h"

#include <utility>

#include "platform/Process.h"

namespace platform {
namespace {

ShellOpener& Opener() {
  static ShellOpener opener;
  return opener;
}

bool OpenWithDesktopHandler(const std::string& target, std::string* error) {
  Process handler;
  if (!handler.Start(std::vector<std::string>{"xdg-open", target}, "", error)) return false;
  // The handler goes on by itself; the layer collects it once it ends.
  return true;
}

}  // namespace

bool ShellOpen(const std::string& target, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (target.empty()) {
    *error = "nothing to open";
    return false;
  }
  if (Opener()) return Opener()(target, error);
  return OpenWithDesktopHandler(target, error);
}

ShellOpener SetShellOpener(ShellOpener opener) { return std::exchange(Opener(), std::move(opener)); }

ScopedShellOpenRecorder::ScopedShellOpenRecorder(bool succeed) {
  previous_ = SetShellOpener([this, succeed](const std::string& target, std::string* error) {
    opened_.push_back(target);
    if (!succeed) *error = "opening is switched off for this test";
    return succeed;
  });
}

ScopedShellOpenRecorder::~ScopedShellOpenRecorder() { SetShellOpener(std::move(previous_)); }

}  // namespace platform
