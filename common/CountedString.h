// CountedString: the string value of the channel library, the engine and the
// wizard. An 8-bit text with its length, in a heap block of its own, sized
// exactly when the text is made (trimming in place keeps the block); every
// empty value shares one static empty text. Throws nothing.
#pragma once

class CountedString {
 public:
  CountedString();
  CountedString(const CountedString& other);
  CountedString(const char* s);  // NOLINT(runtime/explicit): used as a text literal
  CountedString(char c);         // NOLINT(runtime/explicit)
  CountedString(int value);      // NOLINT(runtime/explicit)
  CountedString(unsigned value); // NOLINT(runtime/explicit)
  ~CountedString();

  CountedString& operator=(const CountedString& other);
  CountedString& operator=(const char* s) { return Assign(s); }
  CountedString& Assign(const char* s);
  // Takes the characters of s before its first line feed (this value's own text
  // leaves it as it is); the new length, or -1 for null.
  int AssignLine(const char* s);

  const char* CStr() const { return text; }
  char CharAt(int pos) const;

  CountedString operator+(const CountedString& other) const;
  CountedString operator+(const char* s) const;
  CountedString operator+(char c) const;
  friend CountedString operator+(const char* s, const CountedString& value);
  friend CountedString operator+(char c, const CountedString& value);

  CountedString& operator+=(const CountedString& other);
  CountedString& operator+=(const char* s);
  CountedString& operator+=(char c);

  bool operator==(const CountedString& other) const;
  bool operator==(const char* s) const;
  bool operator==(char c) const;
  bool operator!=(const CountedString& other) const { return !(*this == other); }
  bool operator!=(const char* s) const { return !(*this == s); }

  bool Compare(const CountedString& other, int count, bool caseSensitive) const;
  int Find(const CountedString& needle, int from, bool caseSensitive) const;
  int FindItem(const CountedString& item, int from, bool caseSensitive, char separator) const;
  int Token(CountedString& out, const CountedString& separator, int n) const;
  CountedString SubString(int start, int end) const;
  // The characters from begin up to, not including, end (empty when end <= begin).
  CountedString Slice(int begin, int end) const;

  CountedString& TrimLeft(char ch);
  CountedString& TrimRight(char ch);
  // A copy without the blanks and tabs at either end (TrimLeft(0), TrimRight(0)).
  CountedString Trimmed() const;
  int ToUpper();
  int ToLower();

  // Read directly by users; written only by the class.
  int length;

 private:
  // Makes block (exactly length + 1 bytes, or null for the empty text) the value's
  // text, freeing the old block only afterwards, so the new text may be built
  // from the old one.
  void Adopt(char* block, int newLength);
  static CountedString Joined(const char* left, int leftLength, const char* right, int rightLength);
  CountedString& Append(const char* s, int count);

  char* text;
};
