#include "FileFinder.h"

#include <cerrno>
#include <vector>

#include "FileSystem.h"
#include "FolderReader.h"
#include "SystemError.h"
#include "TextEncoding.h"

namespace platform {
namespace {

// The file-name wildcards of a search pattern after Windows has read it: the
// plain "*" and "?" and the three forms that treat the dot of a name specially.
constexpr char16_t kStar = u'*';
constexpr char16_t kOneCharacter = u'?';
constexpr char16_t kStarToLastDot = 0xE000;   // "*" written before a "."
constexpr char16_t kOneOrNothing = 0xE001;    // "?": also nothing before a dot or at the end
constexpr char16_t kDotOrEnd = 0xE002;        // "." before a wildcard or at the end

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string ReadPattern(const std::u16string& pattern) {
  std::u16string expression = pattern;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
    if (pattern[i] == u'?') {
      expression[i] = kOneOrNothing;
    } else if (pattern[i] == u'*' && next == u'.') {
      expression[i] = kStarToLastDot;
    } else if (pattern[i] == u'.' && (next == u'?' || next == u'*' || next == 0)) {
      expression[i] = kDotOrEnd;
    }
  }
  return expression;
}

// Matches expression[e..] against name[n..]; memo caches each (e, n) pair so
// that patterns with many stars stay linear in the product of the lengths.
class Matcher {
 public:
  Matcher(const std::u16string& expression, const std::u16string& name)
      : expression_(expression), name_(name), lastDot_(name.rfind(u'.')),
        memo_((expression.size() + 1) * (name.size() + 1), kUnknown) {}

  bool Matches(std::size_t e, std::size_t n) {
    signed char& known = memo_[e * (name_.size() + 1) + n];
    if (known == kUnknown) known = Compute(e, n) ? 1 : 0;
    return known == 1;
  }

 private:
  static constexpr signed char kUnknown = -1;

  bool Compute(std::size_t e, std::size_t n) {
    const std::size_t nameEnd = name_.size();
    if (e == expression_.size()) return n == nameEnd;
    const char16_t c = expression_[e];
    switch (c) {
      case kStar:
        for (std::size_t k = n; k <= nameEnd; ++k)
          if (Matches(e + 1, k)) return true;
        return false;
      case kStarToLastDot: {
        // Any run that does not pass the last dot of the name.
        const std::size_t limit = (lastDot_ != std::u16string::npos && lastDot_ >= n) ? lastDot_ : nameEnd;
        for (std::size_t k = n; k <= limit; ++k)
          if (Matches(e + 1, k)) return true;
        return false;
      }
      case kOneOrNothing: {
        if (n == nameEnd || name_[n] == u'.') {
          std::size_t after = e;
          while (after < expression_.size() && expression_[after] == kOneOrNothing) ++after;
          return Matches(after, n);
        }
        return Matches(e + 1, n + 1);
      }
      case kDotOrEnd:
        if (n == nameEnd) return Matches(e + 1, n);
        return name_[n] == u'.' && Matches(e + 1, n + 1);
      case kOneCharacter:
        return n < nameEnd && Matches(e + 1, n + 1);
      default:
        return n < nameEnd && Fold(c) == Fold(name_[n]) && Matches(e + 1, n + 1);
    }
  }

  const std::u16string& expression_;
  const std::u16string& name_;
  const std::size_t lastDot_;
  std::vector<signed char> memo_;
};

}  // namespace

bool FindPatternMatches(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return !name.empty();
  if (pattern.empty() || name.empty()) return pattern.empty() && name.empty();
  const std::u16string expression = ReadPattern(Utf8ToUtf16(pattern));
  const std::u16string wideName = Utf8ToUtf16(name);
  return Matcher(expression, wideName).Matches(0, 0);
}

FileFinder::FileFinder() = default;
FileFinder::~FileFinder() { Close(); }

void FileFinder::Close() { folder_.reset(); }

bool FileFinder::First(const std::string& pattern) {
  Close();
  current_ = Entry();
  const std::size_t slash = pattern.find_last_of('/');
  namePattern_ = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  folderPath_ = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : pattern.substr(0, slash));
  if (namePattern_.empty()) {
    SetLastError(kErrorInvalidName);
    return false;
  }
  folder_ = std::make_unique<FolderReader>(folderPath_);
  if (!folder_->IsOpen()) {
    const int error = folder_->Error();
    Close();
    // A missing folder is a missing path, also when only its last level is gone.
    SetLastError(error == ENOENT ? kErrorPathNotFound : WindowsErrorFromErrno(error));
    return false;
  }
  if (Advance()) return true;
  Close();
  if (LastError() == kErrorNoMoreFiles) SetLastError(kErrorFileNotFound);
  return false;
}

bool FileFinder::Next() {
  if (folder_ == nullptr) {
    SetLastError(kErrorNoMoreFiles);
    return false;
  }
  return Advance();
}

bool FileFinder::Advance() {
  FolderReader::Entry entry;
  while (folder_->Next(&entry)) {
    std::string name(entry.name, entry.length);
    if (!FindPatternMatches(namePattern_, name)) continue;
    // The listing's own kind spares a look at the entry; a link, or a kind
    // the listing does not tell, is looked at through the link.
    current_.isDirectory = entry.kind == FolderReader::Kind::Directory ||
                           (entry.kind != FolderReader::Kind::Regular && IsDirectory(JoinPath(folderPath_, name)));
    current_.name = std::move(name);
    return true;
  }
  SetLastError(folder_->Error() == 0 ? kErrorNoMoreFiles : WindowsErrorFromErrno(folder_->Error()));
  return false;
}

}  // namespace platform
