/*
 * Wraps platform::FileFinder: find_first restarts a search, next advances it, and file_name gives
 * the current entry's name in UTF-16.
 */
#include "actions/subst/file_finder.h"

#include "actions/subst/utils.h"
#include "platform/SystemError.h"
#include "platform/TextEncoding.h"

namespace utils {

void file_finder::find_first(const std::u16string& pattern) {
  finder_.Close();
  if (pattern.empty()) return;
  finder_.First(platform::Utf16ToUtf8(pattern));
}

void file_finder::next() {
  if (!finder_.IsOpen()) return;
  if (finder_.Next()) return;
  // The reason is taken right after the failed Next; any reason other than no-more-files throws
  // code 20 once the search is closed.
  const std::uint32_t reason = platform::LastError();
  finder_.Close();
  if (reason != platform::FileFinder::kErrorNoMoreFiles) throw error(20, u"Error occured when trying to find next file");
}

std::u16string file_finder::file_name() const { return platform::Utf8ToUtf16(finder_.Current().name); }

}  // namespace utils
