#include "platform/installer/RecordFormatter.h"

#include <cctype>

#include "platform/Environment.h"

namespace installer {
namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Index of the '}' that closes the '{' at open, counting nested groups; npos when none.
std::size_t ClosingBrace(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

std::string RecordFormatter::Format() const {
  if (record_.IsNull(0)) {
    std::string listing;
    for (unsigned i = 1; i <= record_.FieldCount(); ++i) {
      if (record_.IsNull(i)) continue;
      listing += std::to_string(i) + ": " + record_.TextOf(i) + " ";
    }
    return listing;
  }
  bool missing = false;
  bool sawReference = false;
  return FormatText(record_.TextOf(0), &missing, &sawReference);
}

std::string RecordFormatter::FormatText(const std::string& text, bool* missing, bool* sawReference) const {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      const std::size_t close = ClosingBrace(text, i);
      if (close == std::string::npos) {
        out.append(text, i, std::string::npos);
        break;
      }
      bool groupMissing = false;
      bool groupReference = false;
      const std::string inner = FormatText(text.substr(i + 1, close - i - 1), &groupMissing, &groupReference);
      if (!groupReference) {
        out += "{" + inner + "}";  // plain text in braces stays as written
      } else if (!groupMissing) {
        out += inner;
      }
      *sawReference = *sawReference || groupReference;
      i = close + 1;
      continue;
    }
    if (c == '[') {
      std::size_t close = i + 1;
      // "[\x]" may hold any character x, a bracket included.
      if (close + 1 < text.size() && text[close] == '\\') close += 2;
      while (close < text.size() && text[close] != ']' && text[close] != '[') ++close;
      if (close >= text.size() || text[close] == '[' || close == i + 1) {
        out += c;  // no reference here: the bracket is plain text
        ++i;
        continue;
      }
      const std::string reference = text.substr(i + 1, close - i - 1);
      std::string value;
      bool keepLiteral = false;
      *sawReference = true;
      if (!Resolve(reference, &value, &keepLiteral)) *missing = true;
      out += keepLiteral ? text.substr(i, close - i + 1) : value;
      i = close + 1;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

bool RecordFormatter::Resolve(const std::string& reference, std::string* value, bool* keepLiteral) const {
  if (reference[0] == '\\' && reference.size() == 2) {
    *value = reference.substr(1);
    return true;
  }
  if (reference == "~") {
    *value = std::string(1, '\0');
    return true;
  }
  if (AllDigits(reference)) {
    const unsigned long field = std::stoul(reference.size() > 9 ? std::string("999999999") : reference);
    if (record_.IsNull(static_cast<unsigned>(field))) return false;
    *value = record_.TextOf(static_cast<unsigned>(field));
    return true;
  }
  if (reference[0] == '%') {
    return platform::GetEnv(reference.substr(1), value) && !value->empty();
  }
  if (reference[0] == '#' || reference[0] == '$' || reference[0] == '!') {
    return false;  // file and component references need costing, which this runtime does not do
  }
  if (!session_) {
    *keepLiteral = true;
    return true;
  }
  return session_->Property(reference, value);
}

}  // namespace installer
