// The few values of the Windows dialog and message-box vocabulary that the
// wizard's screens and dispatcher speak: end codes of modal screens and the
// message-box style flags, with their Windows values so that logs and
// scripted answers read the same on every platform.
#pragma once

#include "platform/MessageBox.h"

// End codes of a modal screen and answers of a message box.
constexpr int IDOK = platform::kIdOk;          // 1
constexpr int IDCANCEL = platform::kIdCancel;  // 2
constexpr int IDYES = platform::kIdYes;        // 6
constexpr int IDNO = platform::kIdNo;          // 7
// The end code of a screen left with its Back button.
constexpr int kBackResult = 4;

// Message-box style flags.
constexpr unsigned MB_OK = platform::kMbOk;                 // 0x0
constexpr unsigned MB_OKCANCEL = platform::kMbOkCancel;     // 0x1
constexpr unsigned MB_YESNOCANCEL = platform::kMbYesNoCancel;  // 0x3
constexpr unsigned MB_YESNO = platform::kMbYesNo;           // 0x4
constexpr unsigned MB_RETRYCANCEL = platform::kMbRetryCancel;  // 0x5
constexpr unsigned MB_ICONERROR = platform::kMbIconError;   // 0x10
constexpr unsigned MB_ICONQUESTION = platform::kMbIconQuestion;  // 0x20
constexpr unsigned MB_ICONWARNING = platform::kMbIconWarning;    // 0x30
constexpr unsigned MB_ICONINFORMATION = platform::kMbIconInformation;  // 0x40
constexpr unsigned MB_DEFBUTTON1 = platform::kMbDefButton1;  // 0x000
constexpr unsigned MB_DEFBUTTON2 = platform::kMbDefButton2;  // 0x100
constexpr unsigned MB_DEFBUTTON3 = platform::kMbDefButton3;  // 0x200
