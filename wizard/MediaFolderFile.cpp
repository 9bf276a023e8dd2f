/*
 * Turns a medium-relative path into a canonical regular file inside the allowed folders, and reads
 * such files as text, capped at kMaxTextBytes, with CRLF pairs reduced to LF.
 */
#include "wizard/MediaFolderFile.h"

#include "platform/FileSystem.h"
#include "platform/PathInside.h"
#include "platform/StableFileReader.h"

namespace {

std::string WithoutCarriageReturnsBeforeLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

bool MediaFolderFile::Resolve(const std::string& path, const std::vector<std::string>& folders,
                              std::string* canonical) {
  if (path.empty()) return false;
  const std::string full = platform::FullPath(platform::NativePath(path));
  if (full.empty() || !platform::IsRegularFile(full)) return false;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const std::string root = platform::FullPath(platform::NativePath(folder));
    // Empty entries and folders that are not existing directories are passed over; the first
    // folder holding the file gives the answer.
    if (!platform::IsDirectory(root) || !platform::LiesInside(full, root)) continue;
    if (canonical != nullptr) *canonical = full;
    return true;
  }
  return false;
}

bool MediaFolderFile::ReadText(const std::string& path, const std::vector<std::string>& folders, std::string* text) {
  text->clear();
  std::string canonical;
  if (!Resolve(path, folders, &canonical)) return false;
  std::string content;
  // Anything but a full read, such as an oversized or unreadable file, fails with text left
  // cleared.
  if (platform::ReadRegularFile(canonical, kMaxTextBytes, &content) != platform::ReadFileResult::Read) return false;
  *text = WithoutCarriageReturnsBeforeLineFeeds(content);
  return true;
}
