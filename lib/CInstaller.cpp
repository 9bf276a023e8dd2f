#include "lib/CInstaller.h"

#include "lib/CSession.h"

namespace msistd {

CInstaller::CInstaller(const CMSIHANDLE& handle) : handle_(handle) {}

CInstaller::~CInstaller() = default;

CRecord CInstaller::CreateRecord(unsigned count) const {
  const CSession session(handle_);
  return CRecord(session, count);
}

std::vector<string> CInstaller::Split(const string& text, const string& delimiters) const {
  std::vector<string> pieces;
  string piece;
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

}  // namespace msistd
