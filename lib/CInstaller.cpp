/*
 * Implements CInstaller. Records, splitting and version comparison work against the session handle
 * it holds. The other members are thin calls to the installer about installed products and
 * components, and every failing call is reported through CheckCall with its call site.
 */
#include "lib/CInstaller.h"

#include <algorithm>

#include "lib/CSession.h"
#include "lib/CheckedCall.h"
#include "lib/DecimalText.h"
#include "lib/MsiCalls.h"
#include "lib/_CComponentPath.h"
#include "lib/_CGetString.h"
#include "lib/_CProductInfo.h"

namespace msistd {
namespace {

// Each call site gives CheckCall's report the function and the text of the call that failed.
const CheckedCallSite kEnumClients{MSISTD_TEXT("msistd::CInstaller::ComponentClients"),
                                   MSISTD_TEXT("MsiEnumClients( component.c_str(), i, guid )"), 912};
const CheckedCallSite kOpenProduct{MSISTD_TEXT("msistd::CInstaller::OpenProduct"),
                                   MSISTD_TEXT("MsiOpenProduct( product.c_str(), &session )"), 965};

// A braced GUID and its terminator.
constexpr std::size_t kGuidBufferLength = 39;

// The i-th piece of a split version as a number; 0 past the last piece.
int VersionPiece(const std::vector<string>& pieces, std::size_t i) {
  // LeadingInteger takes the digits at the start of the piece, so "2b" counts as 2, and a missing
  // piece counts as 0, so "1.2" and "1.2.0" compare equal.
  return i < pieces.size() ? LeadingInteger(pieces[i]) : 0;
}

}  // namespace

CInstaller::CInstaller(const CMSIHANDLE& handle) : handle_(handle) {}

CInstaller::~CInstaller() = default;

CRecord CInstaller::CreateRecord(unsigned count) const {
  // The record is made through a CSession on handle_, so it formats against this installer's
  // session.
  const CSession session(handle_);
  return CRecord(session, count);
}

std::vector<string> CInstaller::Split(const string& text, const string& delimiters) const {
  std::vector<string> pieces;
  string piece;
  // A delimiter ends a piece only when the piece is non-empty: for "a;;b;" the first ";" ends "a",
  // the second is skipped, and the last ends "b".
  for (char_type c : text) {
    if (delimiters.find(c) == string::npos) {
      piece += c;
    } else if (!piece.empty()) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

string CInstaller::ComponentPath(const string& product, const string& component) const {
  return _CGetString(_CComponentPath(&product, &component));
}

string CInstaller::ProductInfo(const string& product, const string& attribute) const {
  return _CGetString(_CProductInfo(&product, &attribute));
}

std::vector<string> CInstaller::ComponentClients(const string& component) const {
  std::vector<string> clients;
  // The index rises until the call fails; that failing code, including the normal end of the list,
  // is reported and ends the loop, and each round starts with a zeroed buffer.
  for (DWORD i = 0;; ++i) {
    char_type guid[kGuidBufferLength] = {0};
    if (CheckCall(calls::MsiEnumClients(component.c_str(), i, guid), kEnumClients) != ERROR_SUCCESS) break;
    clients.emplace_back(guid);
  }
  return clients;
}

CSession CInstaller::OpenProduct(const string& product) const {
  MSIHANDLE session = 0;
  // When the call fails, session stays 0, and CMSIHANDLE neither counts nor closes a zero handle.
  CheckCall(calls::MsiOpenProduct(product.c_str(), &session), kOpenProduct);
  return CSession(session, true);
}

INSTALLUILEVEL CInstaller::SetInternalUI(INSTALLUILEVEL level) const { return MsiSetInternalUI(level, nullptr); }

int CInstaller::CompareVersions(const string& a, const string& b) const {
  const string dot = MSISTD_TEXT(".");
  const std::vector<string> left = Split(a, dot);
  const std::vector<string> right = Split(b, dot);
  // The loop runs to the longer list: for "10.2" against "9.12", the first pieces give 10 > 9, so
  // the result is 1.
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const int x = VersionPiece(left, i);
    const int y = VersionPiece(right, i);
    if (y < x) return 1;
    if (x < y) return -1;
  }
  return 0;
}

}  // namespace msistd
