/*
 * Holds the process-wide internal UI level and a first-in, first-out queue of scripted answers,
 * both behind one mutex. The queue is seeded from the environment at first use, grown or emptied
 * by Queue and Clear, and consumed by Answer. When the queue is empty, Answer falls back to the
 * box's default button.
 */
#include "platform/installer/MessageAnswers.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace installer {

// Built on the first call and never deleted, so every caller shares one level and one queue.
MessageAnswers& MessageAnswers::Instance() {
  static MessageAnswers* answers = new MessageAnswers();
  return *answers;
}

// Reads comma-separated decimal answers. Empty pieces are skipped, so "6,,7" queues 6 then 7, and
// a piece strtol cannot read queues 0.
MessageAnswers::MessageAnswers() {
  std::string list;
  if (!platform::GetEnv("QUENMARK_MSI_ANSWERS", &list)) return;
  std::stringstream pieces(list);
  std::string piece;
  while (std::getline(pieces, piece, ',')) {
    if (!piece.empty()) scripted_.push_back(static_cast<INT>(std::strtol(piece.c_str(), nullptr, 10)));
  }
}

// Example: 0x43 (BASIC with PROGRESSONLY) is stored whole, and 0x403 keeps only 3. NOCHANGE just
// reads the level, and a base of 6 changes nothing.
INSTALLUILEVEL MessageAnswers::SetInternalUi(INSTALLUILEVEL level) {
  std::lock_guard<std::mutex> lock(mutex_);
  const INSTALLUILEVEL previous = level_;
  const UINT base = UiLevelWithoutFlags(level);
  if (base >= INSTALLUILEVEL_DEFAULT && base <= INSTALLUILEVEL_FULL) {
    level_ = static_cast<INSTALLUILEVEL>(base | (level & kUiLevelFlags));
  } else if (base != INSTALLUILEVEL_NOCHANGE) {
    return INSTALLUILEVEL_NOCHANGE;  // an unknown level changes nothing
  }
  return previous;
}

INSTALLUILEVEL MessageAnswers::InternalUi() {
  std::lock_guard<std::mutex> lock(mutex_);
  return level_;
}

void MessageAnswers::Queue(INT answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_.push_back(answer);
}

void MessageAnswers::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_.clear();
}

INT MessageAnswers::Answer(UINT type) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (scripted_.empty()) return DefaultAnswer(type);
  const INT answer = scripted_.front();
  scripted_.pop_front();
  return answer;
}

// Example: MB_YESNO|MB_DEFBUTTON2 (0x104) picks row 4, {IDYES, IDNO}, and index 1, giving IDNO. A
// button type of 6 or more gives IDOK, and a default index past the row gives its first button.
INT MessageAnswers::DefaultAnswer(UINT type) {
  static const std::vector<INT> kButtons[] = {
      {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL},
  };
  const UINT buttons = type & MB_TYPEMASK;
  if (buttons >= sizeof kButtons / sizeof kButtons[0]) return IDOK;
  const std::vector<INT>& choice = kButtons[buttons];
  const UINT defaultButton = (type & MB_DEFMASK) >> 8;
  return defaultButton < choice.size() ? choice[defaultButton] : choice[0];
}

}  // namespace installer
