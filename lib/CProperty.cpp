/*
 * Reads and sets one named property of a session through the installer. Reads go through
 * _CGetString, and each set reports a failing code through CheckCall.
 */
#include "lib/CProperty.h"

#include <sstream>

#include "lib/CheckedCall.h"
#include "lib/DecimalText.h"
#include "lib/MsiCalls.h"
#include "lib/_CGetString.h"

namespace msistd {
namespace {

const CheckedCallSite kSetText{MSISTD_TEXT("msistd::CProperty::Value"),
                               MSISTD_TEXT("MsiSetProperty( session.MsiHandle(), name.c_str(), value.c_str() )"), 256};
const CheckedCallSite kSetNumber{
    MSISTD_TEXT("msistd::CProperty::Value"),
    MSISTD_TEXT("MsiSetProperty( session.MsiHandle(), name.c_str(), valueStream.str().c_str() )"), 263};
const CheckedCallSite kSetFromProperty{
    MSISTD_TEXT("msistd::CProperty::Value"),
    MSISTD_TEXT("MsiSetProperty( session.MsiHandle(), name.c_str(), value.Value().c_str() )"), 268};

}  // namespace

// Copying the session holder joins its shared count when the handle is owned, so the session stays
// open while this property exists.
CProperty::CProperty(const string& name, const CMSIHANDLE& session) : session_(session), name_(name) {}

CProperty::~CProperty() = default;

string CProperty::Value() const { return _CGetString(*this); }

UINT CProperty::Value(const string& value) {
  return CheckCall(calls::MsiSetProperty(session_.MsiHandle(), name_.c_str(), value.c_str()), kSetText);
}

// The number is written in decimal and converted from UTF-8 to the installer's character type, so
// -5 is set as "-5".
UINT CProperty::Value(int value) {
  std::ostringstream valueStream;
  valueStream << value;
  const string text = FromUtf8(valueStream.str());
  return CheckCall(calls::MsiSetProperty(session_.MsiHandle(), name_.c_str(), text.c_str()), kSetNumber);
}

// The other property is read fully into value before the set, so a property set from itself keeps
// its value.
UINT CProperty::Value(const CProperty& other) {
  const string value = other.Value();
  return CheckCall(calls::MsiSetProperty(session_.MsiHandle(), name_.c_str(), value.c_str()), kSetFromProperty);
}

// A value of "12abc" compares as 12, and an unset property reads as "", which counts as 0.
bool CProperty::operator<(int n) const { return LeadingInteger(Value()) < n; }

// Every call reads the property again into the cache, so the pointer from an earlier call is no
// longer valid.
const char_type* CProperty::c_str() {
  valueCache_ = Value();
  return valueCache_.c_str();
}

}  // namespace msistd
