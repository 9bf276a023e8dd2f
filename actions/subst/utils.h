// General helpers of the substitution action: trimming, splitting and joining
// wide texts, replacing tags, telling UTF-16 files from 8-bit ones, reading
// and writing whole files in their own encoding, and full path names. Every
// failure throws utils::iexception (codes and texts below); nothing here logs.
//
//   1  allocate(): Not enough memory             2  allocate(): trying to allocate zero-size block
//   3  split: empty delimiter                     5  substitute: a pair with an empty tag
//   7  detect_unicode: null buffer               8  detect_unicode: corrupted text
//   9  a conversion met bytes or characters that the other encoding cannot hold
//   10-13 read_file: open, size, too large, read 14-15 write_file: create, write
//   18 full_long_path                             20 file_finder::next
//   22 a corrupted tag pair (raised by the action's pair parsing)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "actions/subst/iexception.h"

namespace utils {

using text = std::u16string;
using text_list = std::vector<text>;

// One file's characters and the encoding they were read in: UTF-16
// (little-endian) or the 8-bit code page (UTF-8 here).
struct text_file {
  bool is_unicode = false;
  text content;
};

// A tag and the value that replaces it.
struct tag_pair {
  text tag;
  text value;
};
using tag_pairs = std::vector<tag_pair>;

// Bytes of a file, owned.
struct byte_block {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
};

// A new block of count elements; 0 throws code 2, a block that cannot be had
// (or whose byte size does not fit the address space) code 1.
template <typename T>
std::unique_ptr<T[]> allocate(std::size_t count);

text trim(const text& value);
// The pieces of value between occurrences of delimiter; pieces are trimmed
// (trim_items) and empty pieces dropped (skip_empty) as asked.
text_list split(const text& value, const text& delimiter, bool trim_items, bool skip_empty);
text join(const text_list& items, const text& separator);
text join_pairs(const tag_pairs& pairs, const text& pair_separator, const text& item_separator);
// One pass, left to right: at each position the first listed tag that starts
// there is replaced; replaced text is never looked at again.
text substitute(const text& value, const tag_pairs& pairs);

bool detect_unicode(const void* buffer, std::size_t size);
text_file bytes_to_text(const unsigned char* bytes, std::size_t size);
byte_block text_to_bytes(const text_file& file);

byte_block read_file(const text& path);
// Replaces the whole content of path; a failure leaves the old content whole.
void write_file(const text& path, const unsigned char* bytes, std::size_t size);
text_file read_text_file(const text& path);
void write_text_file(const text& path, const text_file& file);

// The absolute form of path (relative paths from the current folder, "\" read
// as a separator); the long form when the path exists.
text full_long_path(const text& path);

text to_text(long long number);

// A value as messages and logs show it: by its length only ("(N characters)"),
// since values can be passwords and other secrets.
text hidden_value(const text& value);

// The texts of the error codes (also used by callers that raise them).
iexception error(int code, const text& message);

template <typename T>
std::unique_ptr<T[]> allocate(std::size_t count) {
  if (count == 0) throw error(2, u"allocate(): trying to allocate zero-size block");
  // Sizes above the largest object size are refused before any allocation.
  if (count > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T)) throw error(1, u"allocate(): Not enough memory");
  T* block = new (std::nothrow) T[count];
  if (block == nullptr) throw error(1, u"allocate(): Not enough memory");
  return std::unique_ptr<T[]>(block);
}

}  // namespace utils
