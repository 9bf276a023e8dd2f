// ToolList: the tool list of the tool screen, built from the media
// configuration: the selected product's own elements and its tools, each tool
// with its installed state. The engine object's productHasTools runs it with
// its own installed-state lookup (getInstalledInfoTag).
#pragma once

#include "common/CountedString.h"
#include "engine/MediaConfigReader.h"

class ToolList {
 public:
  static constexpr int kBuilt = 0;
  static constexpr int kProductsFailed = -11;
  static constexpr int kProductChildrenFailed = -12;
  static constexpr int kToolFailed = -37;
  static constexpr int kOtherFailure = -1;

  // toolList = one "<Product>...</Product>" block for the product whose
  // CodeName is selectedCodeName, or for every product with a CodeName when
  // allProducts is true (a resumed run); hasTools = a listed product has a
  // Tool. Both are reset first. 0 built; -31 to -36 an error at the product's
  // CodeName, Version, PackageBuildDate, DisplayName, Url, SupportType; -37 at
  // a Tool; -12 or -11 while walking a product's children or the products; -1
  // any other error (a text that is not XML).
  static int Build(const CountedString& mediaConfigText, const CountedString& selectedCodeName, bool allProducts,
                   const MediaConfigReader::InstalledInfoLookup& lookup, CountedString& toolList, bool& hasTools);
};
