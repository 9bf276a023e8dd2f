// Formats a record's template (field 0) the way the installer does:
//  1. record-field references "[n]" outside groups are replaced by the
//     fields' values (a null field, and a field inside a group, is left for
//     step 2, which gives it its value without formatting it again);
//  2. the resulting text - field values included - is processed for the other
//     references: [Property], [%NAME] (environment variable), [#file] and
//     [!file] (a file's target path), [$component] (its folder), [~] (a null
//     character) and [\x] (the one character x, never processed further).
//     Brackets nest and resolve from the inside out: "[[P]]" with P = "NAME"
//     gives NAME's value. A {...} group without references stays as written,
//     braces included; with references it loses its braces, and it vanishes
//     whole when one of them has no value. Brackets and braces without a
//     partner stay in the text.
// Without a session, property and file references stay as they are written.
// A record without a template gives "1: v1 2: v2 ...".
//
// The text is read once from left to right with an explicit stack of the open
// brackets and groups, so deep nesting costs neither call depth nor repeated
// copies of the text.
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
  enum class Outcome { Value, Missing, AsWritten };

  // Step 1: the record-field references with a value.
  std::string SubstituteFields(const std::string& text) const;
  // Step 2: every other reference, groups and nesting.
  std::string ResolveReferences(const std::string& text) const;
  // The value of one reference (the text between its brackets).
  Outcome Resolve(const std::string& reference, std::string* value) const;
  // A field's text; false when the field is null or beyond the record.
  bool FieldValue(const std::string& digits, std::string* value) const;

  const Record& record_;
  const Session* session_;
};

}  // namespace installer
