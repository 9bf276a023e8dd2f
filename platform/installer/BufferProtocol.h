// The length protocol of the installer functions that return text into a
// caller's buffer: F(..., buffer, &length), where length holds the buffer's size
// in characters (terminator included) on entry and the text's length (terminator
// excluded) on return.
//   - buffer null: only the length is reported (when length is given); success.
//   - the text and its terminator fit: copied; success.
//   - they do not fit: as much of the text as fits whole characters, and a
//     terminator, is written (nothing when the size is 0) and ERROR_MORE_DATA
//     is returned. Nothing is ever written past the size given.
// "Characters" are bytes of UTF-8 in the 8-bit functions and UTF-16 units in the wide ones.
#pragma once
#include <string>

#include "platform/installer/MsiTypes.h"

namespace installer {

enum class CopyOutcome { Copied, TooSmall, LengthOnly };

CopyOutcome CopyToBuffer(const std::string& text, char* buffer, DWORD* length);
CopyOutcome CopyToBuffer(const std::u16string& text, char16_t* buffer, DWORD* length);

// The usual return code for an outcome: ERROR_MORE_DATA for TooSmall, else ERROR_SUCCESS.
UINT ReturnCodeOf(CopyOutcome outcome);

}  // namespace installer
