// Guessing whether a buffer holds UTF-16 text (Windows: IsTextUnicode). The
// tests and result bits have the values of the Windows flags; the caller
// names the tests it wants and gets back those that the buffer passed.
#pragma once
#include <cstddef>

namespace platform {

constexpr int kTextUnicodeAscii16 = 0x0001;            // only zero-extended ASCII characters
constexpr int kTextUnicodeStatistics = 0x0002;         // the byte statistics look like UTF-16
constexpr int kTextUnicodeControls = 0x0004;           // CR, LF, space, tab or the ideographic space
constexpr int kTextUnicodeSignature = 0x0008;          // starts with the byte-order mark FF FE
constexpr int kTextUnicodeReverseAscii16 = 0x0010;     // the same tests on the byte-swapped text
constexpr int kTextUnicodeReverseStatistics = 0x0020;
constexpr int kTextUnicodeReverseControls = 0x0040;
constexpr int kTextUnicodeReverseSignature = 0x0080;   // starts with FE FF
constexpr int kTextUnicodeIllegalChars = 0x0100;       // U+0000, U+FFFF, a reversed mark, CR LF packed in one unit
constexpr int kTextUnicodeOddLength = 0x0200;          // an odd number of bytes
constexpr int kTextUnicodeDbcsLeadByte = 0x0400;       // never set: the 8-bit code page is UTF-8
constexpr int kTextUnicodeNullBytes = 0x1000;          // holds zero bytes, so it is not 8-bit text
constexpr int kTextUnicodeUnicodeMask = 0x000F;
constexpr int kTextUnicodeReverseMask = 0x00F0;
constexpr int kTextUnicodeNotUnicodeMask = 0x0F00;
constexpr int kTextUnicodeNotAsciiMask = 0xF000;
constexpr int kTextUnicodeAllTests = 0xFFFF;

// Applies the tests named in *tests (all of them when tests is null) to size
// bytes of buffer, read as little-endian UTF-16, and, when tests is given,
// leaves there the bits of the tests that the buffer passed. The result is the
// judgement: the buffer starts with the byte-order mark, or it passed one of
// the positive tests (ASCII16, statistics, controls) and none of the
// not-Unicode tests. A buffer of fewer than two bytes is never UTF-16.
bool IsTextUnicode(const void* buffer, std::size_t size, int* tests);

}  // namespace platform
