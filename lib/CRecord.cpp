#include "lib/CRecord.h"

#include "lib/CheckedCall.h"
#include "lib/MsiCalls.h"
#include "lib/_CGetString.h"

namespace msistd {
namespace {

const CheckedCallSite kSetString{MSISTD_TEXT("msistd::CRecord::CRecordField::Value"),
                                 MSISTD_TEXT("MsiRecordSetString( record.MsiHandle(), field, value.c_str() )"), 301};
const CheckedCallSite kSetInteger{MSISTD_TEXT("msistd::CRecord::CRecordField::Value"),
                                  MSISTD_TEXT("MsiRecordSetInteger( record.MsiHandle(), field, value )"), 306};

}  // namespace

CRecord::CRecord() = default;

CRecord::CRecord(unsigned count) : CMSIHANDLE(MsiCreateRecord(count), true) {}

CRecord::CRecord(const CMSIHANDLE& session, unsigned count)
    : CMSIHANDLE(MsiCreateRecord(count), true), session_(session) {}

// The session member goes first (a member), then the record handle (the base).
CRecord::~CRecord() = default;

CRecord::CRecordField CRecord::operator[](unsigned field) const { return CRecordField(*this, field); }

string CRecord::FormatText() const { return _CGetString(*this); }

CRecord::CRecordField::CRecordField(const CMSIHANDLE& record, unsigned field) : record_(record), field_(field) {}

CRecord::CRecordField::~CRecordField() = default;

UINT CRecord::CRecordField::Value(const string& value) {
  return CheckCall(calls::MsiRecordSetString(record_.MsiHandle(), field_, value.c_str()), kSetString);
}

UINT CRecord::CRecordField::Value(int value) {
  return CheckCall(MsiRecordSetInteger(record_.MsiHandle(), field_, value), kSetInteger);
}

}  // namespace msistd
