// The UTF-16 byte order marks with which a rule file may start. The parser
// and the log both read a file's encoding from them.
#pragma once

#include <cstddef>

namespace coexistence {

enum class ByteOrder { None, LittleEndian, BigEndian };

// The byte order that a UTF-16 byte order mark at the start of bytes
// declares; None when the bytes start with no such mark.
ByteOrder Utf16ByteOrderMark(const char* bytes, std::size_t length);

}  // namespace coexistence
