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

 private:
  friend class _CGetString;

  CMSIHANDLE session_;
  string name_;
  string valueCache_;
};

}  // namespace msistd
