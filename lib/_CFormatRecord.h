// Arguments for formatting a record against a session through the string getter.
#pragma once

namespace msistd {

class CRecord;
class CSession;

class _CFormatRecord {
 public:
  _CFormatRecord(const CRecord* record, const CSession* session) : record(record), session(session) {}
  virtual ~_CFormatRecord() = default;

  const CRecord* record;    // not owned
  const CSession* session;  // not owned
};

}  // namespace msistd
