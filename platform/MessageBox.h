// Message boxes (Windows: MessageBox). A console program has no window to show
// one in: the box's caption and text go to standard error and to the program's
// log (through the logger the program installs) and the default answer is
// taken at once. The wizard installs a presenter that shows a real box; tests
// install one that gives scripted answers (ScopedMessageBoxAnswers).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Style flags, with the values of the Windows flags they stand for.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbOkCancel = 0x1;
constexpr unsigned kMbAbortRetryIgnore = 0x2;
constexpr unsigned kMbYesNoCancel = 0x3;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbRetryCancel = 0x5;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr unsigned kMbDefButton1 = 0x000;
constexpr unsigned kMbDefButton2 = 0x100;
constexpr unsigned kMbDefButton3 = 0x200;

// Answers, with the values of the Windows answers.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  unsigned style = kMbOk;
  int defaultAnswer = kIdOk;  // the answer of the style's default button
};

// Shows the box and returns the answer.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;
// Receives one line that describes each box and its answer.
using MessageBoxLogger = std::function<void(const std::string& line)>;

// Shows a box with the given text, caption and style; returns the answer.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style);
// The answer of the style's default button (a default button beyond the
// style's buttons falls back to the first, as on Windows).
int DefaultAnswer(unsigned style);
// Install a presenter or a logger; each returns the one it replaces. An empty
// presenter means the console presenter (stderr, default answer).
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);
MessageBoxLogger SetMessageBoxLogger(MessageBoxLogger logger);

// For tests: while it lives, boxes take the given answers in turn (the default
// answer once they are used up) and are recorded instead of being shown.
class ScopedMessageBoxAnswers {
 public:
  explicit ScopedMessageBoxAnswers(std::vector<int> answers = {});
  ~ScopedMessageBoxAnswers();
  ScopedMessageBoxAnswers(const ScopedMessageBoxAnswers&) = delete;
  ScopedMessageBoxAnswers& operator=(const ScopedMessageBoxAnswers&) = delete;

  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }

 private:
  std::vector<int> answers_;
  std::size_t next_ = 0;
  std::vector<MessageBoxRequest> shown_;
  MessageBoxPresenter previous_;
};

}  // namespace platform
