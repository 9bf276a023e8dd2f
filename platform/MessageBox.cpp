#include "MessageBox.h"

#include <cstdio>
#include <utility>

#include "Console.h"

namespace platform {
namespace {

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}

MessageBoxLogger& Logger() {
  static MessageBoxLogger logger;
  return logger;
}

std::vector<int> ButtonsOf(unsigned style) {
  switch (style & 0xF) {
    case kMbOkCancel: return {kIdOk, kIdCancel};
    case kMbAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
    case kMbYesNoCancel: return {kIdYes, kIdNo, kIdCancel};
    case kMbYesNo: return {kIdYes, kIdNo};
    case kMbRetryCancel: return {kIdRetry, kIdCancel};
    default: return {kIdOk};
  }
}

// A console program has nobody to ask: it shows the box on stderr and goes on
// with the default answer.
int ConsolePresenter(const MessageBoxRequest& request) {
  std::string shown = request.caption + ": " + request.text + "\n";
  ConsoleWriteTo(stderr, shown);
  return request.defaultAnswer;
}

}  // namespace

int DefaultAnswer(unsigned style) {
  std::vector<int> buttons = ButtonsOf(style);
  std::size_t index = (style >> 8) & 0xF;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style) {
  MessageBoxRequest request;
  request.caption = caption;
  request.text = text;
  request.style = style;
  request.defaultAnswer = DefaultAnswer(style);
  int answer = Presenter() ? Presenter()(request) : ConsolePresenter(request);
  if (Logger())
    Logger()("\r\nMessageBox - caption: " + caption + " - text: " + text + " - answer: " + std::to_string(answer));
  return answer;
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

MessageBoxLogger SetMessageBoxLogger(MessageBoxLogger logger) { return std::exchange(Logger(), std::move(logger)); }

ScopedMessageBoxAnswers::ScopedMessageBoxAnswers(std::vector<int> answers) : answers_(std::move(answers)) {
  previous_ = SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
    shown_.push_back(request);
    return next_ < answers_.size() ? answers_[next_++] : request.defaultAnswer;
  });
}

ScopedMessageBoxAnswers::~ScopedMessageBoxAnswers() { SetMessageBoxPresenter(std::move(previous_)); }

}  // namespace platform
