// A record: fields 0 (the template field) to the field count, each null, an
// integer, a UTF-8 text or a stream of bytes read in pieces.
#pragma once

#include <string>
#include <vector>

#include "platform/installer/HandleTable.h"

namespace installer {

class Record : public HandleObject {
 public:
  enum class Kind { Null, Integer, Text, Stream };

  struct Field {
    Kind kind = Kind::Null;
    int integer = 0;
    std::string data;           // the text, or the stream's bytes
    std::size_t readPosition = 0;  // next byte of a stream to read
  };

  explicit Record(unsigned fieldCount);

  unsigned FieldCount() const { return static_cast<unsigned>(fields_.size() - 1); }
  bool HasField(unsigned field) const { return field < fields_.size(); }
  // The field, or null beyond the field count.
  Field* At(unsigned field);
  const Field* At(unsigned field) const;

  void SetNull(unsigned field);
  void SetInteger(unsigned field, int value);
  // An empty text makes the field null, as the installer stores it.
  void SetText(unsigned field, std::string text);
  void SetStream(unsigned field, std::string bytes);
  void ClearData();

  // A field as text: integers in decimal, null and streams as "".
  std::string TextOf(unsigned field) const;
  bool IsNull(unsigned field) const;

 private:
  std::vector<Field> fields_;
};

}  // namespace installer
