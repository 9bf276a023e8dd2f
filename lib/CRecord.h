// An installer record and, as a temporary, one of its fields.
#pragma once

#include "lib/CMSIHANDLE.h"
#include "lib/MsiChar.h"

namespace msistd {

class CRecord : public CMSIHANDLE {
 public:
  // One field of one record; shares the record's handle while it lives.
  class CRecordField {
   public:
    CRecordField(const CMSIHANDLE& record, unsigned field);
    virtual ~CRecordField();

    // Sets the field; the installer's code, reported when it is not 0.
    UINT Value(const string& value);
    UINT Value(int value);

   private:
    CMSIHANDLE record_;
    unsigned field_;
  };

  // An empty record (handle 0), the target of an assignment.
  CRecord();
  // A new record of count fields (plus the template field 0); the record is
  // formatted without a session.
  explicit CRecord(unsigned count);
  // A new record that formats against session.
  CRecord(const CMSIHANDLE& session, unsigned count);
  ~CRecord() override;

  CRecordField operator[](unsigned field) const;

  // The record formatted against its session (no property references are
  // expanded without one).
  string FormatText() const;

  const CMSIHANDLE& Session() const { return session_; }

 private:
  CMSIHANDLE session_;
};

}  // namespace msistd
