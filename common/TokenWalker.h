// TokenWalker: the fields of a text between the occurrences of a separator,
// left to right: the fields that CountedString::Token gives for n = 0, 1, 2, ...
// (an empty text is one empty field), each found from where the previous one
// ended rather than by walking from the start again.
#pragma once

#include "common/CountedString.h"

class TokenWalker {
 public:
  // text must outlive the walker; the separator is copied, so a literal will do.
  TokenWalker(const CountedString& text, const CountedString& separator);

  // The next field into field (true), or false once every field was given; an
  // empty separator gives no field, as Token gives none.
  bool Next(CountedString& field);

 private:
  const CountedString& text;
  const CountedString separator;
  int fieldStart;
  bool done;
};
