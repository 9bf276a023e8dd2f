/*
 * Splits a text at each occurrence of a separator, starting each search just past the previous
 * separator, so every field is found once.
 */
#include "common/TokenWalker.h"

#include <cstring>

TokenWalker::TokenWalker(const CountedString& text, const CountedString& separator)
    : text(text), separator(separator), fieldStart(0), done(separator.length == 0) {}

bool TokenWalker::Next(CountedString& field) {
  field = CountedString();
  if (done) return false;
  const char* start = text.CStr() + fieldStart;
  const char* next = std::strstr(start, separator.CStr());
  // With no further separator, the rest is the last field; it may be empty, so "a," gives "a" and
  // then "".
  if (next == nullptr) {
    done = true;
    field = text.Slice(fieldStart, text.length);
    return true;
  }
  const int nextAt = static_cast<int>(next - text.CStr());
  field = text.Slice(fieldStart, nextAt);
  fieldStart = nextAt + separator.length;
  return true;
}
