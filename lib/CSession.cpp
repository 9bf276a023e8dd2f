#include "lib/CSession.h"

#include "lib/CheckedCall.h"
#include "lib/MsiCalls.h"
#include "lib/_CFormatRecord.h"
#include "lib/_CGetString.h"
#include "lib/stdInstallLib.h"
#include "platform/HiddenValues.h"

namespace msistd {
namespace {

const CheckedCallSite kDoAction{MSISTD_TEXT("msistd::CSession::DoAction"),
                                MSISTD_TEXT("MsiDoAction( MsiHandle(), action.c_str() )"), 706};

constexpr std::size_t kDebugPieceLength = 100;

// True when the unit at text[at] continues a character begun before it, so a
// piece must not end just before it.
bool ContinuesCharacter(const string& text, std::size_t at) {
  const auto unit = static_cast<std::uint32_t>(text[at]);
#if defined(MSISTD_WIDE)
  return unit >= 0xDC00 && unit <= 0xDFFF;
#else
  return (unit & 0xC0u) == 0x80u;
#endif
}

// The debugger output takes a long text in pieces; a piece never splits a
// character, so each piece is valid text on its own.
void WriteDebugPieces(const string& text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t end = std::min(offset + kDebugPieceLength, text.size());
    while (end < text.size() && end > offset + 1 && ContinuesCharacter(text, end)) --end;
    DebugOutput(text.substr(offset, end - offset));
    offset = end;
  }
  DebugOutput(MSISTD_TEXT("\n"));
}

}  // namespace

CSession::CSession(MSIHANDLE handle, bool owned) : CMSIHANDLE(handle, owned) {}

CSession::CSession(const CMSIHANDLE& handle) : CMSIHANDLE(handle) {}

CSession::~CSession() = default;

CProperty CSession::Property(const string& name) const { return CProperty(name, *this); }

CInstaller CSession::GetInstaller() const { return CInstaller(*this); }

CDatabase CSession::GetActiveDatabase() const { return CDatabase(CMSIHANDLE(MsiGetActiveDatabase(MsiHandle()), true)); }

string CSession::SetLogPrefix(const string& prefix) {
  string previous = logPrefix_;
  logPrefix_ = prefix;
  return previous;
}

int CSession::Log(const string& text) const {
  CRecord record(1);
  record[0].Value(logPrefix_ + text);
  return Message(INSTALLMESSAGE_INFO, record.MsiHandle());
}

int CSession::Message(INSTALLMESSAGE type, MSIHANDLE record) const {
  if (type == INSTALLMESSAGE_INFO && DebugOutputListened()) {
    // A record of this session that only borrows the caller's handle, so the
    // text is formatted as the installer will log it.
    CRecord borrowed = GetInstaller().CreateRecord(1);
    borrowed.Attach(record);
    WriteDebugPieces(WithHiddenValuesHidden(borrowed.FormatText()));
  }
  return MsiProcessMessage(MsiHandle(), type, record);
}

int CSession::Message(CRecord& record) const { return Message(INSTALLMESSAGE_INFO, record.MsiHandle()); }

int CSession::Message(INSTALLMESSAGE type, const string& text) const {
  CRecord record = GetInstaller().CreateRecord(1);
  record[0].Value(text);
  return Message(type, record.MsiHandle());
}

string CSession::Format(const string& text) const {
  CRecord record(1);
  record[0].Value(text);
  return Format(record);
}

string CSession::Format(CRecord& record) const { return _CGetString(_CFormatRecord(&record, this)); }

string CSession::WithHiddenValuesHidden(const string& text) const {
  const std::string list = ToUtf8(Property(MSISTD_TEXT("MsiHiddenProperties")).Value());
  if (list.empty()) return text;
  std::vector<std::string> values;
  for (const std::string& name : platform::HiddenPropertyNames(list)) {
    values.push_back(ToUtf8(Property(FromUtf8(name)).Value()));
  }
  return FromUtf8(platform::WithValuesHidden(ToUtf8(text), values));
}

UINT CSession::DoAction(const string& action) const {
  return CheckCall(calls::MsiDoAction(MsiHandle(), action.c_str()), kDoAction);
}

CTargetPath CSession::TargetPath(const string& name) const { return CTargetPath(name, *this); }

}  // namespace msistd
