#include "BufferProtocol.h"

#include <algorithm>

namespace installer {
namespace {

// Units of text that fit into room units without splitting a character.
std::size_t WholeCharacters(const std::string& text, std::size_t room) {
  std::size_t n = std::min(room, text.size());
  // Back off over continuation bytes so that the cut falls before a lead byte.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

std::size_t WholeCharacters(const std::u16string& text, std::size_t room) {
  std::size_t n = std::min(room, text.size());
  // Never keep the high half of a surrogate pair without its low half.
  if (n > 0 && n < text.size() && text[n] >= 0xDC00 && text[n] <= 0xDFFF) --n;
  return n;
}

template <typename CharT>
CopyOutcome Copy(const std::basic_string<CharT>& text, CharT* buffer, DWORD* length) {
  const DWORD size = length ? *length : 0;
  if (length) *length = static_cast<DWORD>(text.size());
  if (!buffer) return CopyOutcome::LengthOnly;
  if (text.size() < size) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = CharT();
    return CopyOutcome::Copied;
  }
  if (size > 0) {
    const std::size_t n = WholeCharacters(text, size - 1);
    std::copy(text.begin(), text.begin() + n, buffer);
    buffer[n] = CharT();
  }
  return CopyOutcome::TooSmall;
}

}  // namespace

CopyOutcome CopyToBuffer(const std::string& text, char* buffer, DWORD* length) {
  return Copy(text, buffer, length);
}

CopyOutcome CopyToBuffer(const std::u16string& text, char16_t* buffer, DWORD* length) {
  return Copy(text, buffer, length);
}

UINT ReturnCodeOf(CopyOutcome outcome) {
  return outcome == CopyOutcome::TooSmall ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

}  // namespace installer
