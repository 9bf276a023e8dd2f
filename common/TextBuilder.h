// TextBuilder: collects the pieces of a text that grows in a loop. A
// CountedString's += makes a block of exactly the joined size and copies the
// whole text into it, so a text built from many pieces that way costs the
// square of its length; this keeps the pieces in one growing buffer and makes
// the CountedString once, at the end.
#pragma once

#include <string>

#include "common/CountedString.h"

class TextBuilder {
 public:
  TextBuilder& operator+=(const CountedString& piece) {
    text.append(piece.CStr(), static_cast<std::size_t>(piece.length));
    return *this;
  }

  // A CountedString holds no NUL inside its text, so neither do the pieces.
  CountedString Text() const { return CountedString(text.c_str()); }

 private:
  std::string text;
};
