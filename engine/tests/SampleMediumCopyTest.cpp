// The copy of a medium that the end-to-end tests change: a built medium whose
// files are read-only (built from a read-only source tree) still gives a copy
// whose configuration a test can rewrite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/SampleMedium.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

bool OwnerMayWrite(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST(SampleMediumCopyTest, ReadOnlyFilesOfTheMediumAreWritableInTheCopy) {
  ScratchFolder scratch;
  const fs::path built = scratch.Path() / "built";
  fs::create_directories(built / "docs");
  fs::create_directories(scratch.Path() / "elsewhere");
  WriteFile(built / "mediaconfig.xml", "<Media/>");
  WriteFile(built / "docs/studio.txt", "Studio");
  WriteFile(scratch / "elsewhere/program", "program");
  fs::create_symlink(scratch / "elsewhere/program", built / "program");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const char* file : {"mediaconfig.xml", "docs/studio.txt"}) fs::permissions(built / file, readOnly);
  fs::permissions(scratch / "elsewhere/program", readOnly);

  testsupport::CopyMedium(built, scratch / "copy");

  for (const char* file : {"mediaconfig.xml", "docs/studio.txt"}) {
    EXPECT_TRUE(OwnerMayWrite(scratch.Path() / "copy" / file)) << file;
    EXPECT_FALSE(OwnerMayWrite(built / file)) << file << ": the medium copied from is left as it is";
  }
  EXPECT_EQ("<Media/>", ReadFile(scratch / "copy/mediaconfig.xml"));
  EXPECT_EQ("Studio", ReadFile(scratch / "copy/docs/studio.txt"));
  // A link stays a link, and what it leads to is not the copy's to change.
  EXPECT_TRUE(fs::is_symlink(scratch.Path() / "copy/program"));
  EXPECT_FALSE(OwnerMayWrite(scratch / "elsewhere/program"));
}

}  // namespace
