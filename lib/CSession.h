// An install session: properties, formatting, messages to the install log
// and the debugger output, and actions. The session a custom action builds
// on its install handle borrows that handle and never closes it.
#pragma once

#include "lib/CDatabase.h"
#include "lib/CInstaller.h"
#include "lib/CMSIHANDLE.h"
#include "lib/CProperty.h"
#include "lib/CRecord.h"
#include "lib/CTargetPath.h"
#include "lib/MsiChar.h"
#include "platform/installer/MsiApi.h"

namespace msistd {

class CSession : public CMSIHANDLE {
 public:
  explicit CSession(MSIHANDLE handle, bool owned = false);
  // A session sharing a holder's handle, with an empty log prefix.
  explicit CSession(const CMSIHANDLE& handle);
  ~CSession() override;

  CProperty Property(const string& name) const;
  CInstaller GetInstaller() const;
  // The package's database, owned; empty when the session has none.
  CDatabase GetActiveDatabase() const;

  // Stores the text put in front of every logged line; returns the previous one.
  string SetLogPrefix(const string& prefix);
  const string& LogPrefix() const { return logPrefix_; }

  // Logs prefix and text as an information message. The text is the
  // record's template (field 0), so the installer formats it: property
  // references in it are expanded in the install log.
  int Log(const string& text) const;
  // Sends a message; an information message also goes to the debugger output
  // (formatted, in pieces of at most 100 characters, hidden values hidden as
  // in the install log). The caller's record is not closed. Returns the
  // installer's answer.
  int Message(INSTALLMESSAGE type, MSIHANDLE record) const;
  int Message(CRecord& record) const;
  // Sends text (the template, formatted by the installer) as a message of
  // type; the installer's answer (6 for Yes on a Yes/No box).
  int Message(INSTALLMESSAGE type, const string& text) const;

  // text with its property references and format tokens expanded.
  string Format(const string& text) const;
  string Format(CRecord& record) const;

  // text as the install log takes it: the values of the properties that
  // "MsiHiddenProperties" names are hidden wherever they stand.
  string WithHiddenValuesHidden(const string& text) const;

  UINT DoAction(const string& action) const;

  // The target path of directory name of this session.
  CTargetPath TargetPath(const string& name) const;

 private:
  string logPrefix_;
};

}  // namespace msistd
