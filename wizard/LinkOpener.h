// LinkOpener: what the wizard's link buttons may open. A web address opens only
// when it is an http or https address; anything else must be an existing
// regular file inside the folders the caller allows (the medium), and opens by
// its canonical path. Everything goes to the desktop's handler through the
// platform's shell open, never through a command line.
#pragma once

#include <string>
#include <vector>

class LinkOpener {
 public:
  // "http://" or "https://" (any letter case) followed by a host, and no
  // control characters or blanks anywhere.
  static bool IsWebAddress(const std::string& target);

  // The text the shell is handed for target: the address itself, or the
  // canonical path of a document inside documentFolders; false when the
  // target may not be opened.
  static bool Allowed(const std::string& target, const std::vector<std::string>& documentFolders,
                      std::string* toOpen);

  // Opens target when it is allowed; *opened receives what was handed to the
  // shell (or the target, when it was refused), for the failure message.
  static bool Open(const std::string& target, const std::vector<std::string>& documentFolders, std::string* opened);
};
