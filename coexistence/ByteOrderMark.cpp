#include "coexistence/ByteOrderMark.h"

namespace coexistence {

ByteOrder Utf16ByteOrderMark(const char* bytes, std::size_t length) {
  if (length < 2) return ByteOrder::None;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  if (b[0] == 0xFF && b[1] == 0xFE) return ByteOrder::LittleEndian;
  if (b[0] == 0xFE && b[1] == 0xFF) return ByteOrder::BigEndian;
  return ByteOrder::None;
}

}  // namespace coexistence
