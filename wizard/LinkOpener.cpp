/*
 * Decides what a link target may hand to the shell and opens it. Open asks Allowed, which passes a
 * web address through as written or asks MediaFolderFile::Resolve for a file's canonical path,
 * then hands the result to platform::ShellOpen and logs a refusal or a failure.
 */
#include "wizard/LinkOpener.h"

#include <cctype>

#include "common/LogFile.h"
#include "platform/ShellOpen.h"
#include "wizard/MediaFolderFile.h"

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool LinkOpener::IsWebAddress(const std::string& target) {
  std::size_t hostStart;
  if (StartsWithNoCase(target, "https://"))
    hostStart = 8;
  else if (StartsWithNoCase(target, "http://"))
    hostStart = 7;
  else
    return false;
  if (hostStart >= target.size() || target[hostStart] == '/') return false;
  // The whole target, scheme included, is scanned: any blank, control byte or DEL refuses it.
  for (unsigned char c : target) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool LinkOpener::Allowed(const std::string& target, const std::vector<std::string>& documentFolders,
                         std::string* toOpen) {
  if (IsWebAddress(target)) {
    *toOpen = target;
    return true;
  }
  return MediaFolderFile::Resolve(target, documentFolders, toOpen);
}

bool LinkOpener::Open(const std::string& target, const std::vector<std::string>& documentFolders,
                      std::string* opened) {
  *opened = target;
  std::string toOpen;
  if (!Allowed(target, documentFolders, &toOpen)) {
    LogLine("\nLinkOpener: not an http or https address, nor a file of the medium: ", target.c_str());
    return false;
  }
  *opened = toOpen;
  std::string error;
  if (platform::ShellOpen(toOpen, &error)) return true;
  LogLine("\nLinkOpener: cannot open ", toOpen.c_str(), ": ", error.c_str());
  return false;
}
