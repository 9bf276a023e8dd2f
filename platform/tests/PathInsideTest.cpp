#include "platform/PathInside.h"

#include <gtest/gtest.h>

namespace {

TEST(PathInsideTest, OnlyPathsBelowTheFolderLieInside) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"/m/docs/a.txt", "/m", true},
      {"/m/docs/a.txt", "/m/docs", true},
      {"/m/docs/a.txt", "/m/docs/", true},  // a folder given with its separator
      {"/m/a.txt", "/", true},              // everything lies inside the root
      {"/m/docs", "/m/docs", false},        // the folder itself
      {"/m/docs/", "/m/docs/", false},
      {"/", "/", false},
      {"/m/docs2/a.txt", "/m/docs", false},  // a sibling that only begins the same
      {"/m/docsa.txt", "/m/docs", false},
      {"/other/a.txt", "/m", false},
      {"/m", "/m/docs", false},  // above the folder
      {"/m/a.txt", "", false},   // no folder allows nothing
      {"", "/m", false},
      {"", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.inside, platform::LiesInside(c.path, c.folder)) << c.path << " in " << c.folder;
}

}  // namespace
