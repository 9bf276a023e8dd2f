#include "actions/subst/utils.h"

#include <cstring>
#include <cwctype>
#include <limits>
#include <locale>
#include <map>

#include "platform/FileRewrite.h"
#include "platform/FileSystem.h"
#include "platform/FullPathName.h"
#include "platform/LongPathName.h"
#include "platform/StableFileReader.h"
#include "platform/TextEncoding.h"
#include "platform/TextEncodingDetection.h"

namespace utils {
namespace {

// The locale that classifies white space: the global locale as it was when
// the library was loaded.
const std::locale g_library_locale;

constexpr std::uint64_t kLargestFile = 0x7FFFFFFF;
constexpr std::uint64_t kFourGigabytes = 0x100000000ULL;

// The one system error that the strict conversions report.
constexpr int kErrorNoUnicodeTranslation = 1113;

bool is_white(char16_t c) {
  const wchar_t wide = static_cast<wchar_t>(c);
  return std::isspace(wide, g_library_locale) || std::isblank(wide, g_library_locale);
}

// The name of a conversion error as the messages give it after the number.
text conversion_error_name(int code) {
  switch (code) {
    case 87: return u"ERROR_INVALID_PARAMETER";
    case 122: return u"ERROR_INSUFFICIENT_BUFFER";
    case 1004: return u"ERROR_INVALID_FLAGS";
    case kErrorNoUnicodeTranslation: return u"ERROR_NO_UNICODE_TRANSLATION";
    default: return text();
  }
}

iexception conversion_error(const text& direction, int code) {
  return error(9, u"Can not convert " + direction + u". Error code: " + to_text(code) + conversion_error_name(code));
}

std::string native(const text& path) { return platform::Utf16ToUtf8(path); }

// A block holding a copy of size bytes; an empty block when size is 0.
byte_block copy_to_block(const void* bytes, std::size_t size) {
  byte_block block;
  if (size == 0) return block;
  block.size = size;
  block.data = allocate<unsigned char>(size);
  std::memcpy(block.data.get(), bytes, size);
  return block;
}

// Appends the piece the split found, as the caller asked.
void emit_piece(text piece, bool trim_items, bool skip_empty, text_list* out) {
  if (trim_items && !piece.empty()) piece = trim(piece);
  if (skip_empty && piece.empty()) return;
  out->push_back(std::move(piece));
}

}  // namespace

iexception error(int code, const text& message) { return iexception(code, message); }

text to_text(long long number) { return platform::Utf8ToUtf16(std::to_string(number)); }

text hidden_value(const text& value) {
  return u"(" + to_text(static_cast<long long>(value.size())) + u" characters)";
}

text trim(const text& value) {
  std::size_t begin = 0;
  std::size_t end = value.size();
  while (begin < end && is_white(value[begin])) ++begin;
  while (end > begin && is_white(value[end - 1])) --end;
  return value.substr(begin, end - begin);
}

text_list split(const text& value, const text& delimiter, bool trim_items, bool skip_empty) {
  if (delimiter.empty()) throw error(3, u"Can not split, delimiter is empty.");
  text_list pieces;
  std::size_t start = 0;
  std::size_t position = 0;
  while (position < value.size()) {
    if (value.compare(position, delimiter.size(), delimiter) == 0) {
      emit_piece(value.substr(start, position - start), trim_items, skip_empty, &pieces);
      position += delimiter.size();
      start = position;
    } else {
      ++position;
    }
  }
  emit_piece(value.substr(start), trim_items, skip_empty, &pieces);
  return pieces;
}

text join(const text_list& items, const text& separator) {
  text joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += separator;
    joined += items[i];
  }
  return joined;
}

text join_pairs(const tag_pairs& pairs, const text& pair_separator, const text& item_separator) {
  text_list items;
  items.reserve(pairs.size());
  for (const tag_pair& pair : pairs) items.push_back(pair.tag + pair_separator + pair.value);
  return join(items, item_separator);
}

namespace {

// The tags as a tree of their characters: the pairs whose tags stand at a
// position of a text are found by reading the text from there as far as some
// tag goes, instead of comparing every tag there, which cost the text's length
// times the number of pairs.
class TagTree {
 public:
  explicit TagTree(const tag_pairs& pairs) : nodes_(1) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      std::size_t node = 0;
      for (char16_t c : pairs[i].tag) node = ChildOf(node, c);
      // Pairs are added in list order: the first of two equal tags keeps the node.
      if (nodes_[node].pair == kNone) nodes_[node].pair = i;
    }
  }

  // The index of the first listed pair whose tag stands in value at position,
  // or kNone.
  std::size_t FirstAt(const text& value, std::size_t position) const {
    std::size_t first = kNone;
    std::size_t node = 0;
    for (std::size_t d = position; d < value.size(); ++d) {
      const auto child = nodes_[node].children.find(value[d]);
      if (child == nodes_[node].children.end()) break;
      node = child->second;
      if (nodes_[node].pair < first) first = nodes_[node].pair;
    }
    return first;
  }

  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

 private:
  struct Node {
    std::map<char16_t, std::size_t> children;
    std::size_t pair = kNone;  // the first listed pair whose tag ends here
  };

  std::size_t ChildOf(std::size_t node, char16_t c) {
    const auto found = nodes_[node].children.find(c);
    if (found != nodes_[node].children.end()) return found->second;
    nodes_.emplace_back();
    nodes_[node].children.emplace(c, nodes_.size() - 1);
    return nodes_.size() - 1;
  }

  std::vector<Node> nodes_;
};

}  // namespace

text substitute(const text& value, const tag_pairs& pairs) {
  if (pairs.empty()) return value;
  for (const tag_pair& pair : pairs) {
    // The value is named by its length only: it can be a secret.
    if (pair.tag.empty()) {
      throw error(5, u"No tag found in pair: {" + pair.tag + u" = " + hidden_value(pair.value) + u"}");
    }
  }
  if (value.empty()) return text();

  // First pass: which pair (if any) starts at each position, and the length
  // of the result; the second pass builds the result in one allocation.
  std::unique_ptr<const tag_pair*[]> found = allocate<const tag_pair*>(value.size());
  const TagTree tags(pairs);
  std::size_t result_length = 0;
  for (std::size_t d = 0; d < value.size();) {
    const std::size_t first = tags.FirstAt(value, d);
    found[d] = first == TagTree::kNone ? nullptr : &pairs[first];
    if (found[d] != nullptr) {
      result_length += found[d]->value.size();
      d += found[d]->tag.size();
    } else {
      result_length += 1;
      d += 1;
    }
  }
  text result;
  result.reserve(result_length);
  for (std::size_t d = 0; d < value.size();) {
    if (found[d] != nullptr) {
      result += found[d]->value;
      d += found[d]->tag.size();
    } else {
      result += value[d];
      d += 1;
    }
  }
  return result;
}

bool detect_unicode(const void* buffer, std::size_t size) {
  if (size == 0) return false;
  if (buffer == nullptr) throw error(7, u"Pointer to buffer is NULL");
  int tests = platform::kTextUnicodeAllTests;
  const bool unicode = platform::IsTextUnicode(buffer, size, &tests);
  const int corrupt_if_unicode = platform::kTextUnicodeNotUnicodeMask | platform::kTextUnicodeReverseSignature;
  const int corrupt_if_not = platform::kTextUnicodeNotAsciiMask | platform::kTextUnicodeSignature;
  if ((tests & (unicode ? corrupt_if_unicode : corrupt_if_not)) != 0) {
    throw error(8, u"The buffer is corrupted. It contains either corrupted Unicode or corrupted ASCII.)");
  }
  return unicode;
}

text_file bytes_to_text(const unsigned char* bytes, std::size_t size) {
  text_file file;
  file.is_unicode = detect_unicode(bytes, size);
  if (size == 0) return file;
  if (file.is_unicode) {
    // The units as they are: a byte-order mark stays the first character.
    file.content.resize(size / 2);
    std::memcpy(&file.content[0], bytes, (size / 2) * 2);
    return file;
  }
  if (!platform::Utf8ToUtf16Strict(std::string(reinterpret_cast<const char*>(bytes), size), &file.content)) {
    throw conversion_error(u"Multi Byte to Unicode", kErrorNoUnicodeTranslation);
  }
  return file;
}

byte_block text_to_bytes(const text_file& file) {
  if (file.content.empty()) return byte_block();
  if (file.is_unicode) return copy_to_block(file.content.data(), file.content.size() * 2);
  std::string bytes;
  if (!platform::Utf16ToUtf8Strict(file.content, &bytes)) {
    throw conversion_error(u"Unicode to Multi Byte", kErrorNoUnicodeTranslation);
  }
  return copy_to_block(bytes.data(), bytes.size());
}

byte_block read_file(const text& path) {
  const std::string file = native(path);
  std::uint64_t size = 0;
  if (platform::FileSize(file, &size) && size > kLargestFile) {
    // Refused before anything is read or allocated.
    throw error(12, size >= kFourGigabytes ? u"File size doesn't fit 32-bit value. The file: " + path
                                           : u"File size is greater than 0x7fffffff. The file: " + path);
  }
  std::string content;
  switch (platform::ReadRegularFile(file, kLargestFile, &content)) {
    case platform::ReadFileResult::Read:
      break;
    case platform::ReadFileResult::CannotOpen:
      throw error(10, u"Can not open file: " + path);
    case platform::ReadFileResult::TooLarge:
      throw error(12, u"File size is greater than 0x7fffffff. The file: " + path);
    case platform::ReadFileResult::ReadFailed:
    case platform::ReadFileResult::Changed:
      throw error(13, u"Error when reading from file: " + path);
  }
  return copy_to_block(content.data(), content.size());
}

void write_file(const text& path, const unsigned char* bytes, std::size_t size) {
  switch (platform::RewriteFile(native(path), bytes, size, nullptr)) {
    case platform::FileRewriteResult::Written:
      return;
    case platform::FileRewriteResult::CannotCreate:
      throw error(14, u"Can not create file: " + path);
    case platform::FileRewriteResult::WriteFailed:
      throw error(15, u"Error when writing to file: " + path);
  }
}

text_file read_text_file(const text& path) {
  const byte_block bytes = read_file(path);
  return bytes_to_text(bytes.data.get(), bytes.size);
}

void write_text_file(const text& path, const text_file& file) {
  const byte_block bytes = text_to_bytes(file);
  write_file(path, bytes.data.get(), bytes.size);
}

text full_long_path(const text& path) {
  platform::FullPathNameResult full;
  if (!platform::FullPathName(native(path), &full)) throw error(18, u"Can not get full file path");
  std::string long_path;
  if (!platform::LongPathName(full.path, &long_path)) return platform::Utf8ToUtf16(full.path);
  return platform::Utf8ToUtf16(long_path);
}

}  // namespace utils
