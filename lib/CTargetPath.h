// The target path of one directory of an install session.
#pragma once

#include "lib/CMSIHANDLE.h"
#include "lib/MsiChar.h"

namespace msistd {

class CTargetPath {
 public:
  CTargetPath(const string& name, const CMSIHANDLE& session);
  virtual ~CTargetPath();

  // Points the directory at value; the installer's code, reported when it is
  // not 0 (the directory then stays as it was).
  UINT Value(const string& value);

 private:
  CMSIHANDLE session_;
  string name_;
};

}  // namespace msistd
