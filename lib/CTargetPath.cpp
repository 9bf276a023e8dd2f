/*
 * Points one named directory of a session at a new path. Value passes the stored session handle
 * and directory name to the installer, and CheckCall reports any nonzero code with this file's
 * call site.
 */
#include "lib/CTargetPath.h"

#include "lib/CheckedCall.h"
#include "lib/MsiCalls.h"

namespace msistd {
namespace {

const CheckedCallSite kSetTargetPath{MSISTD_TEXT("msistd::CTargetPath::Value"),
                                     MSISTD_TEXT("MsiSetTargetPath( session.MsiHandle(), name.c_str(), value.c_str() )"),
                                     430};

}  // namespace

CTargetPath::CTargetPath(const string& name, const CMSIHANDLE& session) : session_(session), name_(name) {}

CTargetPath::~CTargetPath() = default;

UINT CTargetPath::Value(const string& value) {
  return CheckCall(calls::MsiSetTargetPath(session_.MsiHandle(), name_.c_str(), value.c_str()), kSetTargetPath);
}

}  // namespace msistd
