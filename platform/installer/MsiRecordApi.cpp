// Records: creation, fields of every kind, streams read in pieces.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/installer/HandleTable.h"
#include "platform/installer/TextArguments.h"
#include "platform/installer/MsiApi.h"
#include "platform/installer/Record.h"

using installer::HandleTable;
using installer::Record;

namespace {

std::shared_ptr<Record> RecordOf(MSIHANDLE handle) { return HandleTable::Instance().Get<Record>(handle); }

// The record's field as text for the getters; false with *code set when it cannot be read.
bool FieldText(MSIHANDLE handle, UINT field, std::string* text, UINT* code) {
  std::shared_ptr<Record> record = RecordOf(handle);
  if (!record) {
    *code = ERROR_INVALID_HANDLE;
    return false;
  }
  const Record::Field* f = record->At(field);
  if (f && f->kind == Record::Kind::Stream) {
    *code = ERROR_INVALID_DATATYPE;
    return false;
  }
  *text = record->TextOf(field);  // a field beyond the count reads as ""
  return true;
}

template <class Char>
UINT GetString(MSIHANDLE handle, UINT field, Char* buffer, DWORD* length) {
  std::string text;
  UINT code = ERROR_SUCCESS;
  if (!FieldText(handle, field, &text, &code)) return code;
  return installer::CopyOut(text, buffer, length);
}

UINT SetString(MSIHANDLE handle, UINT field, std::string value) {
  std::shared_ptr<Record> record = RecordOf(handle);
  if (!record) return ERROR_INVALID_HANDLE;
  if (!record->HasField(field)) return ERROR_INVALID_PARAMETER;
  record->SetText(field, std::move(value));
  return ERROR_SUCCESS;
}

}  // namespace

MSI_API MSIHANDLE MsiCreateRecord(UINT fieldCount) {
  if (fieldCount > 65535) return 0;  // the installer's limit on fields
  return HandleTable::Instance().Add(std::make_shared<Record>(fieldCount));
}

MSI_API UINT MsiRecordGetFieldCount(MSIHANDLE handle) {
  std::shared_ptr<Record> record = RecordOf(handle);
  return record ? record->FieldCount() : std::numeric_limits<UINT>::max();
}

MSI_API BOOL MsiRecordIsNull(MSIHANDLE handle, UINT field) {
  std::shared_ptr<Record> record = RecordOf(handle);
  return !record || record->IsNull(field) ? 1 : 0;
}

MSI_API UINT MsiRecordDataSize(MSIHANDLE handle, UINT field) {
  std::shared_ptr<Record> record = RecordOf(handle);
  const Record::Field* f = record ? record->At(field) : nullptr;
  if (!f) return 0;
  switch (f->kind) {
    case Record::Kind::Integer:
      return sizeof(int);
    case Record::Kind::Text:
    case Record::Kind::Stream:
      return static_cast<UINT>(f->data.size());
    default:
      return 0;
  }
}

MSI_API UINT MsiRecordClearData(MSIHANDLE handle) {
  std::shared_ptr<Record> record = RecordOf(handle);
  if (!record) return ERROR_INVALID_HANDLE;
  record->ClearData();
  return ERROR_SUCCESS;
}

MSI_API UINT MsiRecordSetInteger(MSIHANDLE handle, UINT field, int value) {
  std::shared_ptr<Record> record = RecordOf(handle);
  if (!record) return ERROR_INVALID_HANDLE;
  if (!record->HasField(field)) return ERROR_INVALID_PARAMETER;
  if (value == MSI_NULL_INTEGER) {
    record->SetNull(field);
  } else {
    record->SetInteger(field, value);
  }
  return ERROR_SUCCESS;
}

MSI_API int MsiRecordGetInteger(MSIHANDLE handle, UINT field) {
  std::shared_ptr<Record> record = RecordOf(handle);
  const Record::Field* f = record ? record->At(field) : nullptr;
  if (!f) return MSI_NULL_INTEGER;
  if (f->kind == Record::Kind::Integer) return f->integer;
  if (f->kind == Record::Kind::Text) {
    // A text that is a whole decimal number reads as that number.
    const std::string& text = f->data;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    const bool whole = !text.empty() && end && *end == '\0';
    if (whole && value > std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      return static_cast<int>(value);
    }
  }
  return MSI_NULL_INTEGER;
}

MSI_API UINT MsiRecordSetStringA(MSIHANDLE handle, UINT field, LPCSTR value) {
  return SetString(handle, field, installer::Narrow(value));
}

MSI_API UINT MsiRecordSetStringW(MSIHANDLE handle, UINT field, LPCWSTR value) {
  return SetString(handle, field, installer::Narrow(value));
}

MSI_API UINT MsiRecordGetStringA(MSIHANDLE handle, UINT field, LPSTR buffer, DWORD* length) {
  return GetString(handle, field, buffer, length);
}

MSI_API UINT MsiRecordGetStringW(MSIHANDLE handle, UINT field, LPWSTR buffer, DWORD* length) {
  return GetString(handle, field, buffer, length);
}

MSI_API UINT MsiRecordReadStream(MSIHANDLE handle, UINT field, char* buffer, DWORD* size) {
  std::shared_ptr<Record> record = RecordOf(handle);
  if (!record) return ERROR_INVALID_HANDLE;
  if (!size) return ERROR_INVALID_PARAMETER;
  Record::Field* f = record->At(field);
  if (!f) return ERROR_INVALID_PARAMETER;
  if (f->kind == Record::Kind::Null) {
    *size = 0;
    return ERROR_SUCCESS;
  }
  if (f->kind != Record::Kind::Stream) return ERROR_INVALID_DATATYPE;
  const std::size_t left = f->data.size() - f->readPosition;
  if (!buffer) {
    *size = static_cast<DWORD>(left);
    return ERROR_SUCCESS;
  }
  const std::size_t count = std::min<std::size_t>(left, *size);
  if (count > 0) std::memcpy(buffer, f->data.data() + f->readPosition, count);
  f->readPosition += count;
  *size = static_cast<DWORD>(count);
  return ERROR_SUCCESS;
}
