// Texts joined with the current value of a session property or of a record
// field, for building log lines and property values in one expression.
#pragma once

#include "lib/msistd.h"

namespace msistd {

// text followed by the property's current value ("" when it is not set).
string operator+(const string& text, const CProperty& property);
// text followed by the field's value ("" for a null or missing field).
string operator+(const string& text, const CRecord::CRecordField& field);

}  // namespace msistd
