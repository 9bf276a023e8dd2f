// The installer as seen from one session: makes records that format against
// that session, and splits texts.
#pragma once

#include <vector>

#include "lib/CMSIHANDLE.h"
#include "lib/CRecord.h"
#include "lib/MsiChar.h"

namespace msistd {

class CInstaller {
 public:
  explicit CInstaller(const CMSIHANDLE& handle);
  virtual ~CInstaller();

  // A new record of count fields that formats against this installer's session.
  CRecord CreateRecord(unsigned count) const;

  // The pieces of text between characters of delimiters; empty pieces are
  // dropped ("a;;b;" at ";" gives "a" and "b").
  std::vector<string> Split(const string& text, const string& delimiters) const;

 private:
  CMSIHANDLE handle_;
};

}  // namespace msistd
