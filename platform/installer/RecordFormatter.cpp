#include "platform/installer/RecordFormatter.h"

#include <cctype>
#include <vector>

#include "platform/Environment.h"
#include "platform/TextEncoding.h"

namespace installer {
namespace {

// References longer than this name no property, variable, field or file.
constexpr std::size_t kMaxReferenceLength = 1024;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Finds the escapes "[\x...]" of one text. An escape ends at the first "]"
// after its character; where none follows, the search must not run to the
// end of the text again for every "[\" (a text of many unclosed escapes took
// time growing with the square of its length), so the last "]" of the text
// is known from the start.
class EscapeFinder {
 public:
  explicit EscapeFinder(const std::string& text) : text_(text), lastClose_(text.rfind(']')) {}

  // The end of an escape that starts at open: the index of its "]", or npos
  // when the text holds no escape there.
  std::size_t End(std::size_t open) const {
    if (open + 2 >= text_.size() || text_[open + 1] != '\\') return std::string::npos;
    if (lastClose_ == std::string::npos || lastClose_ < open + 3) return std::string::npos;
    return text_.find(']', open + 3);
  }

 private:
  const std::string& text_;
  const std::size_t lastClose_;
};

// The text being built by step 2. Every character carries a flag: a group
// that keeps its text but loses its braces marks its "{" as gone instead of
// erasing it, so that no closing group moves the text after it.
class Output {
 public:
  std::size_t Size() const { return text_.size(); }
  void Append(char c) {
    text_ += c;
    gone_.push_back(0);
  }
  void Append(const std::string& text) {
    text_ += text;
    gone_.resize(text_.size(), 0);
  }
  void Truncate(std::size_t size) {
    text_.resize(size);
    gone_.resize(size);
  }
  void Drop(std::size_t index) { gone_[index] = 1; }
  // The characters from index on that are not gone.
  std::string From(std::size_t index) const {
    std::string kept;
    for (std::size_t i = index; i < text_.size(); ++i) {
      if (!gone_[i]) kept += text_[i];
    }
    return kept;
  }

 private:
  std::string text_;
  std::vector<unsigned char> gone_;
};

// An open "[" or "{" (or the whole text, at the bottom of the stack).
struct Frame {
  enum class Kind { Text, Bracket, Group };
  Kind kind;
  std::size_t start;      // where its opening character is in the output
  std::size_t opener;     // where it is in the text being read
  std::size_t group;      // the stack index of the group (or text) it belongs to
  bool sawReference = false;
  bool missing = false;
};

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
  std::string text = record_.TextOf(0);
  // Without a "[" there is neither a field nor a reference, and braces that
  // hold no reference stay as written: the text is its own result. Most log
  // lines are such texts.
  if (text.find('[') == std::string::npos) return text;
  return ResolveReferences(SubstituteFields(text));
}

bool RecordFormatter::FieldValue(const std::string& digits, std::string* value) const {
  if (digits.size() > 9) return false;  // far beyond any record
  const unsigned field = static_cast<unsigned>(std::stoul(digits));
  if (!record_.HasField(field) || record_.IsNull(field)) return false;
  *value = record_.TextOf(field);
  return true;
}

std::string RecordFormatter::SubstituteFields(const std::string& text) const {
  std::string out;
  out.reserve(text.size());
  const EscapeFinder escapes(text);
  std::size_t groupDepth = 0;  // fields inside a group are left to step 2, which knows groups
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t escapeEnd = text[i] == '[' ? escapes.End(i) : std::string::npos;
    if (escapeEnd != std::string::npos) {  // an escape is step 2's business
      out.append(text, i, escapeEnd + 1 - i);
      i = escapeEnd + 1;
      continue;
    }
    if (text[i] == '{') ++groupDepth;
    if (text[i] == '}' && groupDepth > 0) --groupDepth;
    if (text[i] != '[' || groupDepth > 0) {
      out += text[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && IsDigit(text[end])) ++end;
    std::string value;
    if (end > i + 1 && end < text.size() && text[end] == ']' && FieldValue(text.substr(i + 1, end - i - 1), &value)) {
      out += value;
      i = end + 1;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string RecordFormatter::ResolveReferences(const std::string& text) const {
  const EscapeFinder escapes(text);
  Output out;
  std::vector<Frame> stack;
  stack.push_back(Frame{Frame::Kind::Text, 0, 0, 0});
  auto groupOfTop = [&stack]() {
    const std::size_t top = stack.size() - 1;
    return stack[top].kind == Frame::Kind::Bracket ? stack[top].group : top;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '[') {
      const std::size_t escapeEnd = escapes.End(i);
      if (escapeEnd != std::string::npos) {
        // "[\x...]": only the first character after the backslash is kept,
        // all of its bytes.
        out.Append(text.substr(i + 2, platform::Utf8CharacterLength(text, i + 2)));
        stack[groupOfTop()].sawReference = true;
        i = escapeEnd + 1;
        continue;
      }
      const std::size_t group = groupOfTop();
      stack.push_back(Frame{Frame::Kind::Bracket, out.Size(), i, group});
      out.Append(c);
      ++i;
      continue;
    }
    if (c == '{') {
      stack.push_back(Frame{Frame::Kind::Group, out.Size(), i, stack.size()});
      out.Append(c);
      ++i;
      continue;
    }
    if (c == ']' && stack.back().kind == Frame::Kind::Bracket) {
      const Frame frame = stack.back();
      stack.pop_back();
      if (frame.opener + 1 == i) {  // "[]" is plain text
        out.Append(c);
        ++i;
        continue;
      }
      // A text this long names nothing; it is not copied out to be looked up,
      // so that brackets nested around long texts stay linear.
      std::string value;
      Outcome outcome = session_ ? Outcome::Missing : Outcome::AsWritten;
      if (out.Size() - frame.start - 1 <= kMaxReferenceLength) outcome = Resolve(out.From(frame.start + 1), &value);
      if (outcome == Outcome::AsWritten) {
        out.Append(c);  // the opening bracket and the text stay where they are
      } else {
        out.Truncate(frame.start);
        out.Append(value);
      }
      Frame& group = stack[frame.group];
      group.sawReference = true;
      group.missing = group.missing || outcome == Outcome::Missing;
      ++i;
      continue;
    }
    if (c == '}' && stack.back().kind == Frame::Kind::Group) {
      const Frame frame = stack.back();
      stack.pop_back();
      if (!frame.sawReference) {
        out.Append(c);  // plain text in braces stays as written
      } else if (frame.missing) {
        out.Truncate(frame.start);
      } else {
        out.Drop(frame.start);
      }
      stack[groupOfTop()].sawReference = stack[groupOfTop()].sawReference || frame.sawReference;
      ++i;
      continue;
    }
    out.Append(c);
    ++i;
  }
  // Brackets and braces still open have no partner: they stay as text.
  return out.From(0);
}

RecordFormatter::Outcome RecordFormatter::Resolve(const std::string& reference, std::string* value) const {
  if (reference == "~") {
    *value = std::string(1, '\0');
    return Outcome::Value;
  }
  if (AllDigits(reference)) return FieldValue(reference, value) ? Outcome::Value : Outcome::Missing;
  if (reference[0] == '%') {
    const bool set = platform::GetEnvIgnoringCase(reference.substr(1), value);
    return set && !value->empty() ? Outcome::Value : Outcome::Missing;
  }
  if (!session_) return Outcome::AsWritten;
  if (reference[0] == '#' || reference[0] == '!') {
    return session_->FileTargetPath(reference.substr(1), value) ? Outcome::Value : Outcome::Missing;
  }
  if (reference[0] == '$') {
    return session_->ComponentTargetPath(reference.substr(1), value) ? Outcome::Value : Outcome::Missing;
  }
  return session_->Property(reference, value) ? Outcome::Value : Outcome::Missing;
}

}  // namespace installer
