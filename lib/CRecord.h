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

    // The field as text; "" for a null or missing field.
    string Value() const;
    operator string() const { return Value(); }

    // Reads up to *length bytes of a stream field into buffer (*length
    // becomes the count read); the installer's code, reported when not 0.
    UINT ReadStream(char* buffer, DWORD* length);
    // The whole stream in a new buffer followed by at least 10 zero bytes,
    // released with FreeStream; null when the field is empty, the memory is
    // short or the stream cannot be read whole.
    char* MapStream();
    // Writes the whole stream to the file at path, replacing a file there;
    // a file is never left half-written. False on any failure (logged).
    bool WriteStreamToFile(const string& path);

   private:
    friend class _CGetString;

    // MapStream that also gives the stream's size (the count of bytes
    // before the zero tail), so a caller needs not ask the installer again.
    char* MapStream(DWORD* size);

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
