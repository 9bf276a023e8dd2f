#include "common/XmlText.h"

namespace {

// XML 1.0 carries no control character but tab, line feed and carriage
// return, not even as a character reference: a text holding one would not
// parse at the reader.
bool IsForbiddenControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

std::string XmlEscape(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (!IsForbiddenControl(c)) out += c;
    }
  }
  return out;
}

CountedString XmlEscape(const CountedString& value) {
  // CountedString holds no NUL inside its text, so the C string is the whole value.
  return CountedString(XmlEscape(std::string(value.CStr(), static_cast<std::size_t>(value.length))).c_str());
}

CountedString XmlElement(const CountedString& name, const CountedString& value) {
  return "<" + name + ">" + XmlEscape(value) + "</" + name + ">";
}
