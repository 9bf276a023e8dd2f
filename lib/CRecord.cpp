#include "lib/CRecord.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "lib/CheckedCall.h"
#include "lib/MsiCalls.h"
#include "lib/_CGetString.h"
#include "lib/stdInstallLib.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace msistd {
namespace {

const CheckedCallSite kSetString{MSISTD_TEXT("msistd::CRecord::CRecordField::Value"),
                                 MSISTD_TEXT("MsiRecordSetString( record.MsiHandle(), field, value.c_str() )"), 301};
const CheckedCallSite kSetInteger{MSISTD_TEXT("msistd::CRecord::CRecordField::Value"),
                                  MSISTD_TEXT("MsiRecordSetInteger( record.MsiHandle(), field, value )"), 306};
const CheckedCallSite kReadStream{MSISTD_TEXT("msistd::CRecord::CRecordField::ReadStream"),
                                  MSISTD_TEXT("MsiRecordReadStream( record.MsiHandle(), field, buffer, len )"), 281};
const CheckedCallSite kMapStreamRead{MSISTD_TEXT("msistd::CRecord::CRecordField::MapStream"),
                                     MSISTD_TEXT("ReadStream( (char*)map, &len )"), 343};

// Every mapped stream is followed by this many zero bytes, so text readers
// always find a terminator of either width after it.
constexpr std::size_t kZeroTail = 10;

struct StreamDeleter {
  void operator()(char* buffer) const { FreeStream(buffer); }
};
using MappedStream = std::unique_ptr<char, StreamDeleter>;

string WithSystemText(const char_type* text, std::uint32_t code) { return text + FormatErrorMessage(code); }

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

string CRecord::CRecordField::Value() const { return _CGetString(*this); }

UINT CRecord::CRecordField::ReadStream(char* buffer, DWORD* length) {
  return CheckCall(MsiRecordReadStream(record_.MsiHandle(), field_, buffer, length), kReadStream);
}

char* CRecord::CRecordField::MapStream() {
  DWORD size = 0;
  return MapStream(&size);
}

char* CRecord::CRecordField::MapStream(DWORD* mappedSize) {
  const DWORD size = MsiRecordDataSize(record_.MsiHandle(), field_);
  if (size == 0) {
    Log(MSISTD_TEXT("CRecord::CRecordField::MapStream: DataSize() returned zero"));
    return nullptr;
  }
  if (std::size_t(size) > SIZE_MAX - kZeroTail) {
    Log(MSISTD_TEXT("CRecord::CRecordField::MapStream: can't allocate memory"));
    return nullptr;
  }
  MappedStream map(static_cast<char*>(std::calloc(std::size_t(size) + kZeroTail, 1)));
  if (!map) {
    Log(MSISTD_TEXT("CRecord::CRecordField::MapStream: can't allocate memory"));
    return nullptr;
  }
  DWORD len = size;
  if (CheckCall(ReadStream(map.get(), &len), kMapStreamRead) != ERROR_SUCCESS) return nullptr;
  // A stream read only in part would be taken for the whole one.
  if (len != size) {
    Log(MSISTD_TEXT("CRecord::CRecordField::MapStream: short read"));
    return nullptr;
  }
  *mappedSize = size;
  return map.release();
}

bool CRecord::CRecordField::WriteStreamToFile(const string& path) {
  DWORD size = 0;
  MappedStream map(MapStream(&size));
  if (!map) {
    Log(MSISTD_TEXT("CRecord::CRecordField::WriteStreamToFile: Can't map stream"));
    return false;
  }
  // The data goes to a new file beside path that is then renamed onto it: a
  // file or link that someone put at path is replaced, never written through,
  // and a failed write never leaves a part of the stream at path.
  platform::AtomicFileWriter file(platform::NativePath(ToUtf8(path)));
  if (!file.Open(nullptr)) {
    Log(WithSystemText(MSISTD_TEXT("CRecord::CRecordField::WriteStreamToFile: Can't create file - "),
                       platform::LastError()));
    return false;
  }
  if (!file.Write(map.get(), size, nullptr) || !file.Commit(nullptr)) {
    Log(WithSystemText(MSISTD_TEXT("CRecord::CRecordField::WriteStreamToFile: Can't write to file - "),
                       platform::LastError()));
    Log(MSISTD_TEXT("CRecord::CRecordField::WriteStreamToFile: deleting file..."));
    file.Discard();
    return false;
  }
  return true;
}

}  // namespace msistd
