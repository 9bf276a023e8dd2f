// The process-wide side of the installer's user interface: the internal UI
// level (MsiSetInternalUI) and the answers scripted for user messages. Tests
// queue answers directly; a host passes them to a child process in the
// variable QUENMARK_MSI_ANSWERS ("6,7,..."). With nothing scripted a message
// box takes its default button, as the console stand-in of a box does.
#pragma once

#include <deque>
#include <mutex>

#include "platform/installer/MsiApi.h"

namespace installer {

// The flags that may go with a UI level (MsiSetInternalUI); three of them lie
// in the low byte, beside the level itself.
constexpr UINT kUiLevelFlags = INSTALLUILEVEL_HIDECANCEL | INSTALLUILEVEL_PROGRESSONLY | INSTALLUILEVEL_ENDDIALOG |
                               INSTALLUILEVEL_SOURCERESONLY | INSTALLUILEVEL_UACONLY;

// The level itself, without its flags and without the bits above the low byte.
constexpr UINT UiLevelWithoutFlags(UINT level) { return level & 0xFF & ~kUiLevelFlags; }

class MessageAnswers {
 public:
  static MessageAnswers& Instance();

  // Sets the level with its flags (HIDECANCEL, PROGRESSONLY ...; other bits
  // above the low byte are ignored) and returns the previous one;
  // INSTALLUILEVEL_NOCHANGE only reads it.
  INSTALLUILEVEL SetInternalUi(INSTALLUILEVEL level);
  INSTALLUILEVEL InternalUi();

  void Queue(INT answer);
  void Clear();
  // The answer to a user message of type: the next scripted answer, else the
  // default button of the box the type describes.
  INT Answer(UINT type);

  // The default button's answer for a message-box type (IDOK for OK boxes,
  // IDYES for Yes/No boxes whose first button is the default ...).
  static INT DefaultAnswer(UINT type);

 private:
  MessageAnswers();

  std::mutex mutex_;
  INSTALLUILEVEL level_ = INSTALLUILEVEL_DEFAULT;
  std::deque<INT> scripted_;
};

}  // namespace installer
