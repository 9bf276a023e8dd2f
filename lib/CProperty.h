// One named property of an install session.
#pragma once

#include "lib/CMSIHANDLE.h"
#include "lib/MsiChar.h"

namespace msistd {

class CProperty {
 public:
  CProperty(const string& name, const CMSIHANDLE& session);
  virtual ~CProperty();

  // The value; "" when the property is not set.
  string Value() const;
  operator string() const { return Value(); }
  bool IsDefined() const { return !Value().empty(); }
  bool IsEmpty() const { return Value().empty(); }

  // Sets the value (the empty text removes the property); the installer's code,
  // reported when it is not 0.
  UINT Value(const string& value);
  UINT Value(int value);
  // Sets the value to another property's value.
  UINT Value(const CProperty& other);

  // The value compared with text exactly (case matters).
  bool operator==(const string& text) const { return Value() == text; }
  bool operator!=(const string& text) const { return !(*this == text); }
  // The value read as a decimal integer (leading blanks, an optional sign,
  // the digits up to the first other character; 0 without digits) is below n.
  bool operator<(int n) const;

  // The value, kept in this object: valid until the next c_str on it or its end.
  const char_type* c_str();

 private:
  friend class _CGetString;

  CMSIHANDLE session_;
  string name_;
  string valueCache_;
};

}  // namespace msistd
