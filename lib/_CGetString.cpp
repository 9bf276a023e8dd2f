/*
 * Turns one text-returning installer call into a string. Each constructor keeps the argument's
 * address and a lambda that casts it back and makes the call. Conversion runs that call twice:
 * once to learn the length, once to fill a buffer. Only the address is kept, so the argument
 * object must outlive the getter.
 */
#include "lib/_CGetString.h"

#include <memory>
#include <new>

#include "lib/CProperty.h"
#include "lib/CRecord.h"
#include "lib/CSession.h"
#include "lib/MsiCalls.h"
#include "lib/_CComponentPath.h"
#include "lib/_CFormatRecord.h"
#include "lib/_CProductInfo.h"

namespace msistd {

// The lambda captures nothing, so it converts to the Call function pointer. Its argument comes
// back through the void pointer.
_CGetString::_CGetString(const CProperty& property)
    : argument_(&property), call_([](const void* argument, char_type* buffer, DWORD* length) {
        const auto& p = *static_cast<const CProperty*>(argument);
        return calls::MsiGetProperty(p.session_.MsiHandle(), p.name_.c_str(), buffer, length);
      }) {}

_CGetString::_CGetString(const CRecord& record)
    : argument_(&record), call_([](const void* argument, char_type* buffer, DWORD* length) {
        const auto& r = *static_cast<const CRecord*>(argument);
        return calls::MsiFormatRecord(r.Session().MsiHandle(), r.MsiHandle(), buffer, length);
      }) {}

_CGetString::_CGetString(const _CFormatRecord& arguments)
    : argument_(&arguments), call_([](const void* argument, char_type* buffer, DWORD* length) {
        const auto& pack = *static_cast<const _CFormatRecord*>(argument);
        return calls::MsiFormatRecord(pack.session->MsiHandle(), pack.record->MsiHandle(), buffer, length);
      }) {}

_CGetString::_CGetString(const CRecord::CRecordField& field)
    : argument_(&field), call_([](const void* argument, char_type* buffer, DWORD* length) {
        const auto& f = *static_cast<const CRecord::CRecordField*>(argument);
        return calls::MsiRecordGetString(f.record_.MsiHandle(), f.field_, buffer, length);
      }) {}

// The installed state that the call returns is not a code; only the text counts.
_CGetString::_CGetString(const _CComponentPath& arguments)
    : argument_(&arguments), call_([](const void* argument, char_type* buffer, DWORD* length) {
        const auto& pack = *static_cast<const _CComponentPath*>(argument);
        calls::MsiGetComponentPath(pack.product->c_str(), pack.component->c_str(), buffer, length);
        return UINT(ERROR_SUCCESS);
      }) {}

_CGetString::_CGetString(const _CProductInfo& arguments)
    : argument_(&arguments), call_([](const void* argument, char_type* buffer, DWORD* length) {
        const auto& pack = *static_cast<const _CProductInfo*>(argument);
        return calls::MsiGetProductInfo(pack.product->c_str(), pack.attribute->c_str(), buffer, length);
      }) {}

_CGetString::operator string() const {
  // First call with no room: the installer tells the length it needs.
  char_type none[1] = {0};
  DWORD length = 0;
  call_(argument_, none, &length);
  // Return codes are not checked here: an empty value, or a failure that leaves length at 0, gives
  // the empty text.
  if (length == 0) return string();

  const DWORD needed = length;
  std::unique_ptr<char_type[]> buffer(new (std::nothrow) char_type[std::size_t(needed) + 1]);
  if (!buffer) return string();
  // The reported length leaves out the terminator, so the buffer holds one more. For example,
  // needed 5 gives size 6, and buffer[5] becomes 0.
  DWORD size = needed + 1;
  buffer[0] = 0;
  call_(argument_, buffer.get(), &size);
  // Terminating at needed, with buffer[0] cleared above, gives string() a zero within the buffer
  // even when the second call wrote less or nothing.
  buffer[needed] = 0;
  return string(buffer.get());
}

}  // namespace msistd
