// The string getter: runs the installer's two-call length protocol for one
// text-returning call when it is converted to a string. Every failure (a
// failed call, an empty value, no memory) gives the empty text.
#pragma once

#include "lib/CRecord.h"
#include "lib/MsiChar.h"
#include "platform/installer/MsiTypes.h"

namespace msistd {

class CProperty;
class _CFormatRecord;
class _CComponentPath;
class _CProductInfo;

class _CGetString {
 public:
  explicit _CGetString(const CProperty& property);       // the property's value
  explicit _CGetString(const CRecord& record);           // the record formatted against its own session
  explicit _CGetString(const _CFormatRecord& arguments);  // the record formatted against the given session
  explicit _CGetString(const CRecord::CRecordField& field);  // the field's text
  explicit _CGetString(const _CComponentPath& arguments);    // the component's installed path
  explicit _CGetString(const _CProductInfo& arguments);      // the product's attribute
  virtual ~_CGetString() = default;

  operator string() const;

 private:
  using Call = UINT (*)(const void* argument, char_type* buffer, DWORD* length);

  const void* argument_;
  Call call_;
};

}  // namespace msistd
