// Whether a path lies inside a folder, for the files the system takes from a
// medium on the medium's behalf: a name with ".." or a link must not lead
// outside it. The test is on text alone; both paths must be canonical
// already (FullPath), so that links and ".." are resolved before it.
#pragma once
#include <string>

namespace platform {

// True when path lies below folder (at any depth); false for folder itself,
// for a sibling whose name only begins the same ("/m/docs2" is not inside
// "/m/docs") and for an empty folder.
bool LiesInside(const std::string& path, const std::string& folder);

}  // namespace platform
