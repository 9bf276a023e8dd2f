// Formats a record's template (field 0) the way the installer does, in one
// pass: [Property], [n] (field n), [\x] (the character x), [~] (a null
// character), [%NAME] (environment variable), and {...} groups that vanish
// when a reference inside them has no value. A value put into the text is
// never formatted again. Without a session, property references stay as
// they are written. A record without a template gives "1: v1 2: v2 ...".
#pragma once

#include <string>

#include "platform/installer/Record.h"
#include "platform/installer/Session.h"

namespace installer {

class RecordFormatter {
 public:
  RecordFormatter(const Record& record, const Session* session) : record_(record), session_(session) {}

  std::string Format() const;

 private:
  // Formats text; *missing is set when a reference had no value, *sawReference
  // when text held any reference.
  std::string FormatText(const std::string& text, bool* missing, bool* sawReference) const;
  // The value of one reference (the text between the brackets); false when it has none.
  bool Resolve(const std::string& reference, std::string* value, bool* keepLiteral) const;

  const Record& record_;
  const Session* session_;
};

}  // namespace installer
