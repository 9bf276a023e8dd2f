/*
 * Reads the leading integer of a text by hand, adding digits into a long long that is capped as
 * they arrive, then clamps the result to int.
 */
#include "lib/DecimalText.h"

#include <climits>

namespace msistd {
namespace {

bool IsBlank(char_type c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int LeadingInteger(const string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap at INT_MAX + 1 keeps long digit runs from overflowing and still lets "-2147483648"
    // give INT_MIN after negation. For example, "99999999999" stops at 2147483648, which then
    // returns INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace msistd
