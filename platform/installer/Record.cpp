#include "platform/installer/Record.h"

namespace installer {

Record::Record(unsigned fieldCount) : fields_(static_cast<std::size_t>(fieldCount) + 1) {}

Record::Field* Record::At(unsigned field) {
  return HasField(field) ? &fields_[field] : nullptr;
}

const Record::Field* Record::At(unsigned field) const {
  return HasField(field) ? &fields_[field] : nullptr;
}

void Record::SetNull(unsigned field) {
  if (HasField(field)) fields_[field] = Field();
}

void Record::SetInteger(unsigned field, int value) {
  if (!HasField(field)) return;
  fields_[field] = Field();
  fields_[field].kind = Kind::Integer;
  fields_[field].integer = value;
}

void Record::SetText(unsigned field, std::string text) {
  if (!HasField(field)) return;
  fields_[field] = Field();
  if (text.empty()) return;
  fields_[field].kind = Kind::Text;
  fields_[field].data = std::move(text);
}

void Record::SetStream(unsigned field, std::string bytes) {
  if (!HasField(field)) return;
  fields_[field] = Field();
  fields_[field].kind = Kind::Stream;
  fields_[field].data = std::move(bytes);
}

void Record::ClearData() {
  for (auto& field : fields_) field = Field();
}

std::string Record::TextOf(unsigned field) const {
  const Field* f = At(field);
  if (!f) return std::string();
  switch (f->kind) {
    case Kind::Integer:
      return std::to_string(f->integer);
    case Kind::Text:
      return f->data;
    default:
      return std::string();
  }
}

bool Record::IsNull(unsigned field) const {
  const Field* f = At(field);
  return !f || f->kind == Kind::Null;
}

}  // namespace installer
