#include "wizard/WizardMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "wizard/DoublePressGuard.h"
#include "wizard/ModalDriver.h"
#include "wizard/WinCompat.h"

namespace {

struct ButtonChoice {
  QMessageBox::StandardButton button;
  int answer;
};

// The buttons of a style, in the order Windows places them.
std::vector<ButtonChoice> ButtonsOf(unsigned flags) {
  switch (flags & 0xFu) {
    case MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case platform::kMbAbortRetryIgnore:
      return {{QMessageBox::Abort, platform::kIdAbort},
              {QMessageBox::Retry, platform::kIdRetry},
              {QMessageBox::Ignore, platform::kIdIgnore}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
      return {{QMessageBox::Retry, platform::kIdRetry}, {QMessageBox::Cancel, IDCANCEL}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

// A word longer than this many characters (a deep path, a long file name)
// gets invisible break points: a box label breaks lines only between words,
// so such a word made the box as wide as the screen and its end was cut off.
constexpr int kLongestWord = 40;

// The text with a zero-width space after each slash or backslash of a long
// word, and after every kLongestWord characters without one; short words,
// blanks and line breaks stay as they are.
QString WithBreakPoints(const QString& text) {
  const QChar breakPoint(0x200B);
  QString out;
  out.reserve(text.size() + text.size() / 8);
  int start = 0;
  while (start < text.size()) {
    int end = start;
    while (end < text.size() && !text[end].isSpace()) ++end;
    int sinceBreak = 0;
    for (int i = start; i < end; ++i) {
      const QChar c = text[i];
      out += c;
      ++sinceBreak;
      if (end - start <= kLongestWord || i + 1 == end) continue;
      // Never between the halves of a surrogate pair or before a combining mark.
      if (c.isHighSurrogate() || text[i + 1].isMark()) continue;
      if (c == QLatin1Char('/') || c == QLatin1Char('\\') || sinceBreak >= kLongestWord) {
        out += breakPoint;
        sinceBreak = 0;
      }
    }
    for (start = end; start < text.size() && text[start].isSpace(); ++start) out += text[start];
  }
  return out;
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0u) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
  if (ModalDriver* driver = CurrentModalDriver()) return driver->MessageBoxAnswer(text, caption, flags);

  const std::vector<ButtonChoice> choices = ButtonsOf(flags);
  QMessageBox box(IconOf(flags), caption, WithBreakPoints(text), QMessageBox::NoButton, owner);
  // The text often holds outside values (a link target, a folder): shown as
  // written, as a Windows box does, never read as rich text.
  box.setTextFormat(Qt::PlainText);
  // The default button is the platform's for the style (one beyond the
  // style's buttons falls back to the first, as on Windows).
  const int defaultAnswer = platform::DefaultAnswer(flags);
  for (const ButtonChoice& choice : choices) {
    box.addButton(choice.button);
    if (choice.answer == defaultAnswer) box.setDefaultButton(choice.button);
  }
  // Esc answers as the box's Cancel or No button; a box without either keeps it open.
  for (const ButtonChoice& choice : choices)
    if (choice.answer == IDCANCEL || choice.answer == IDNO) box.setEscapeButton(choice.button);
  if (choices.size() == 1) box.setEscapeButton(choices[0].button);
  const DoublePressGuard guard;
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  for (const ButtonChoice& choice : choices)
    if (clicked == box.button(choice.button)) return choice.answer;
  return defaultAnswer;
}

void UseWizardMessageBoxes() {
  platform::SetMessageBoxPresenter([](const platform::MessageBoxRequest& request) {
    return ShowMessageBox(nullptr, QString::fromStdString(request.text), QString::fromStdString(request.caption),
                          request.style);
  });
}
