/*
 * Implements the counted string value. Each non-empty value owns a malloc'd block of exactly
 * length + 1 bytes, and every empty value points at one shared static text; a length of zero is
 * the only sign that the block is not owned. Each change of text builds a new block with NewBlock
 * and hands it to Adopt, which frees the old block last, so an operand may be the value's own
 * text. Joined backs every operator+ and Append backs every +=. Searches work on copies, and trims
 * shorten the block in place.
 */
#include "common/CountedString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/TextCase.h"

namespace {

// The one empty text of the process: zero-initialised before any code runs,
// never written and never freed.
char sharedEmptyText[1] = {'\0'};

// A null pointer counts as the empty text, so every caller may pass null.
int TextLength(const char* s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

// A new block of exactly count + 1 bytes holding left followed by right; null
// when the joined text is empty or the allocation fails (the value then stays empty).
char* NewBlock(const char* left, int leftLength, const char* right, int rightLength) {
  int total = leftLength + rightLength;
  // An empty result gets no block; Adopt then points the value at the shared empty text.
  if (total <= 0) return nullptr;
  char* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(total) + 1));
  if (block == nullptr) return nullptr;
  if (leftLength > 0) std::memcpy(block, left, static_cast<std::size_t>(leftLength));
  if (rightLength > 0) std::memcpy(block + leftLength, right, static_cast<std::size_t>(rightLength));
  block[total] = '\0';
  return block;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// With ch of '\0' both blanks and tabs are trimmed, so TrimLeft(0) on " \tab" removes two
// characters; any other ch trims only that character.
bool TrimmedChar(char c, char ch) { return ch == '\0' ? IsBlankOrTab(c) : c == ch; }

}  // namespace

// Length 0 marks the text as not owned, which is why the destructor frees only when length > 0.
CountedString::CountedString() : length(0), text(sharedEmptyText) {}

CountedString::CountedString(const CountedString& other) : length(0), text(sharedEmptyText) {
  Adopt(NewBlock(other.text, other.length, nullptr, 0), other.length);
}

CountedString::CountedString(const char* s) : length(0), text(sharedEmptyText) {
  int n = TextLength(s);
  Adopt(NewBlock(s, n, nullptr, 0), n);
}

CountedString::CountedString(char c) : length(0), text(sharedEmptyText) {
  // A '\0' character makes an empty value, the same as an empty text.
  if (c != '\0') Adopt(NewBlock(&c, 1, nullptr, 0), 1);
}

CountedString::CountedString(int value) : length(0), text(sharedEmptyText) {
  char buffer[16];
  // snprintf returns the number of characters written: -42 gives 3.
  int n = std::snprintf(buffer, sizeof buffer, "%i", value);
  Adopt(NewBlock(buffer, n, nullptr, 0), n);
}

CountedString::CountedString(unsigned value) : length(0), text(sharedEmptyText) {
  char buffer[16];
  int n = std::snprintf(buffer, sizeof buffer, "%u", value);
  Adopt(NewBlock(buffer, n, nullptr, 0), n);
}

CountedString::~CountedString() {
  if (length > 0) std::free(text);
}

void CountedString::Adopt(char* block, int newLength) {
  // The old block is captured before anything changes and freed last, so block may have been
  // copied from it.
  char* old = (length > 0) ? text : nullptr;
  // A null block or a non-positive length always leaves the value empty, freeing any block passed
  // in.
  if (block == nullptr || newLength <= 0) {
    std::free(block);
    text = sharedEmptyText;
    length = 0;
  } else {
    text = block;
    length = newLength;
  }
  std::free(old);
}

CountedString& CountedString::operator=(const CountedString& other) {
  if (this == &other) return *this;
  // Equal texts, including two empty ones, skip the copy and keep the current block.
  if (other.length == length && std::memcmp(text, other.text, static_cast<std::size_t>(length)) == 0)
    return *this;  // an equal text keeps its block
  Adopt(NewBlock(other.text, other.length, nullptr, 0), other.length);
  return *this;
}

CountedString& CountedString::Assign(const char* s) {
  // Assigning the value's own text, or the shared empty text to an empty value, changes nothing.
  if (s == text) return *this;
  // s may point into this value's own block: the copy is made before the block is freed.
  int n = TextLength(s);
  Adopt(NewBlock(s, n, nullptr, 0), n);
  return *this;
}

int CountedString::AssignLine(const char* s) {
  if (s == text) return length;
  if (s == nullptr) return -1;
  const char* lineFeed = std::strchr(s, '\n');
  // For "ab\r\ncd" the line feed is at offset 3, so n is 3 and the value becomes "ab\r".
  int n = lineFeed != nullptr ? static_cast<int>(lineFeed - s) : TextLength(s);
  Adopt(NewBlock(s, n, nullptr, 0), n);
  return length;
}

char CountedString::CharAt(int pos) const {
  // Positions 0 through length are accepted, and position length reads the terminating '\0'.
  if (pos < 0 || pos > length) return '\0';
  return text[pos];
}

CountedString CountedString::Joined(const char* left, int leftLength, const char* right, int rightLength) {
  CountedString result;
  result.Adopt(NewBlock(left, leftLength, right, rightLength), leftLength + rightLength);
  return result;
}

CountedString CountedString::operator+(const CountedString& other) const {
  return Joined(text, length, other.text, other.length);
}

CountedString CountedString::operator+(const char* s) const { return Joined(text, length, s, TextLength(s)); }

// Adding a '\0' character adds nothing.
CountedString CountedString::operator+(char c) const { return Joined(text, length, &c, c != '\0' ? 1 : 0); }

CountedString operator+(const char* s, const CountedString& value) {
  return CountedString::Joined(s, TextLength(s), value.text, value.length);
}

CountedString operator+(char c, const CountedString& value) {
  return CountedString::Joined(&c, c != '\0' ? 1 : 0, value.text, value.length);
}

CountedString& CountedString::Append(const char* s, int count) {
  // A non-positive count leaves the value and its block untouched.
  if (count <= 0) return *this;
  // s may be this value's own text: the joined block is built before the old one is freed.
  Adopt(NewBlock(text, length, s, count), length + count);
  return *this;
}

CountedString& CountedString::operator+=(const CountedString& other) { return Append(other.text, other.length); }

CountedString& CountedString::operator+=(const char* s) { return Append(s, TextLength(s)); }

CountedString& CountedString::operator+=(char c) { return Append(&c, c != '\0' ? 1 : 0); }

bool CountedString::operator==(const CountedString& other) const {
  return length == other.length && std::memcmp(text, other.text, static_cast<std::size_t>(length)) == 0;
}

bool CountedString::operator==(const char* s) const {
  // A null s has length 0 and so equals an empty value; memcmp is skipped when length is zero, so
  // it never receives null.
  return length == TextLength(s) && (length == 0 || std::memcmp(text, s, static_cast<std::size_t>(length)) == 0);
}

bool CountedString::operator==(char c) const {
  if (c == '\0') return length == 0;
  return length == 1 && text[0] == c;
}

bool CountedString::Compare(const CountedString& other, int count, bool caseSensitive) const {
  // Two empty values are equal whatever count and case are asked for.
  if (length == 0 && other.length == 0) return true;
  // A negative count compares whole texts, so "abc" and "ab" differ; a positive count compares a
  // prefix: "abc" and "abd" with count 2 are equal, while count 0 or a count longer than either
  // text gives false.
  if (count < 0) {
    if (length != other.length) return false;
    count = length;
  } else if (count == 0 || count > length || count > other.length) {
    return false;
  }
  if (caseSensitive) return std::strncmp(text, other.text, static_cast<std::size_t>(count)) == 0;
  // Only ASCII letters have a case here: the texts compared this way are
  // names and codes, which must compare alike in every locale.
  for (int i = 0; i < count; ++i)
    if (platform::AsciiLower(text[i]) != platform::AsciiLower(other.text[i])) return false;
  return true;
}

int CountedString::Find(const CountedString& needle, int from, bool caseSensitive) const {
  if (from >= length || needle.length == 0) return -1;
  if (length == needle.length && Compare(needle, needle.length, caseSensitive)) return 0;
  // Case is lowered in copies, so neither operand is changed.
  CountedString hay(*this);
  CountedString pattern(needle);
  if (!caseSensitive) {
    hay.ToLower();
    pattern.ToLower();
  }
  // A non-negative from searches forward from that offset; a negative from gives the last
  // occurrence.
  if (from >= 0) {
    const char* hit = std::strstr(hay.text + from, pattern.text);
    return hit != nullptr ? static_cast<int>(hit - hay.text) : -1;
  }
  // The last occurrence; overlapping occurrences count.
  int last = -1;
  // In "aaa" the pattern "aa" is found at 0 and then at 1, so 1 is returned.
  const char* hit = std::strstr(hay.text, pattern.text);
  while (hit != nullptr) {
    last = static_cast<int>(hit - hay.text);
    hit = std::strstr(hit + 1, pattern.text);
  }
  return last;
}

int CountedString::FindItem(const CountedString& item, int from, bool caseSensitive, char separator) const {
  // For a separator list such as "a,bc,d", item "bc" is first searched as ",bc," and found at 1,
  // the offset of its leading separator. "a" is then found as "a," at 0, and "d" as ",d" at 4. A
  // text equal to the whole item gives 0, and '=' selects a plain search.
  if (Compare(item, item.length, caseSensitive)) return 0;
  if (separator == '=') return Find(item, from, caseSensitive);
  int found = Find(separator + item + separator, from, caseSensitive);
  if (found >= 0) return found;
  found = Find(item + separator, from, caseSensitive);
  if (found == 0) return 0;
  return Find(separator + item, from, caseSensitive);
}

int CountedString::Token(CountedString& out, const CountedString& separator, int n) const {
  // out is emptied first, so a miss leaves it empty.
  out = CountedString();
  if (separator.length == 0) return -1;
  // Walk the fields from left to right; field starts at fieldStart.
  const char* fieldStart = text;
  int index = 0;
  for (;;) {
    const char* next = std::strstr(fieldStart, separator.text);
    bool last = (next == nullptr);
    // Fields are counted from 0: with "a;b;c" and ";", n 1 gives "b" and returns 1, n -1 gives the
    // last field "c" and returns 2, and n 5 returns -1.
    if (index == n || (n < 0 && last)) {
      int fieldLength = last ? static_cast<int>(text + length - fieldStart) : static_cast<int>(next - fieldStart);
      out.Adopt(NewBlock(fieldStart, fieldLength, nullptr, 0), fieldLength);
      return index;
    }
    if (last) return -1;
    fieldStart = next + separator.length;
    ++index;
  }
}

CountedString CountedString::SubString(int start, int end) const {
  if (length == 0) return CountedString();
  if (start < 0) start = 0;
  if (start >= length) return CountedString();
  // end is inclusive, and a negative end or one past the text means the last character: "hello"
  // from 1 to 3 is "ell".
  if (end < 0 || end >= length) end = length - 1;
  if (end < start) return CountedString();
  return Joined(text + start, end - start + 1, nullptr, 0);
}

CountedString CountedString::Slice(int begin, int end) const {
  return end <= begin ? CountedString() : SubString(begin, end - 1);
}

CountedString& CountedString::TrimLeft(char ch) {
  if (length == 0) return *this;
  int run = 0;
  while (run < length && TrimmedChar(text[run], ch)) ++run;
  if (run == 0) return *this;
  // A text that is all trim characters gives up its block for the shared empty text.
  if (run == length) {
    Adopt(nullptr, 0);
    return *this;
  }
  // The terminator is moved too (+1); the block keeps its size, so "  ab" becomes "ab" in its
  // four-byte block.
  std::memmove(text, text + run, static_cast<std::size_t>(length - run) + 1);
  length -= run;
  return *this;
}

CountedString& CountedString::TrimRight(char ch) {
  if (length == 0) return *this;
  int run = 0;
  while (run < length && TrimmedChar(text[length - 1 - run], ch)) ++run;
  if (run == 0) return *this;
  if (run == length) {
    Adopt(nullptr, 0);
    return *this;
  }
  length -= run;
  // Shortening only moves the terminator; the block keeps its size.
  text[length] = '\0';
  return *this;
}

CountedString CountedString::Trimmed() const {
  CountedString copy(*this);
  copy.TrimLeft(0);
  copy.TrimRight(0);
  return copy;
}

int CountedString::ToUpper() {
  // An empty value runs no iteration, so the shared empty text is never written; ToUpper and
  // ToLower both return 1.
  for (int i = 0; i < length; ++i) text[i] = platform::AsciiUpper(text[i]);
  return 1;
}

int CountedString::ToLower() {
  for (int i = 0; i < length; ++i) text[i] = platform::AsciiLower(text[i]);
  return 1;
}
