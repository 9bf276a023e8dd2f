#include "engine/ProgramEntry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/LogFile.h"
#include "tests/support/ScratchFolder.h"

namespace {

int Succeeds(int argc, char**) { return argc; }
int ThrowsStandard(int, char**) { throw std::runtime_error("broken"); }
int ThrowsAnything(int, char**) { throw 42; }

TEST(ProgramEntryTest, PassesTheResultThrough) {
  EXPECT_EQ(3, engine::RunGuarded(&Succeeds, 3, nullptr));
  EXPECT_EQ(0, engine::RunGuarded(&Succeeds, 0, nullptr));
}

// An exception that ends the engine is a failure, not a success.
TEST(ProgramEntryTest, AnExceptionGivesTheUnexpectedErrorCodeAndIsLogged) {
  testsupport::ScratchFolder folder;
  std::string log = folder / "engine.log";
  ASSERT_EQ(1, globalLog.Open(log.c_str(), 0, true));
  for (engine::StartUp startUp : {&ThrowsStandard, &ThrowsAnything}) {
    int result = engine::RunGuarded(startUp, 1, nullptr);
    EXPECT_EQ(engine::kUnexpectedErrorCode, result);
    EXPECT_NE(0, result);
  }
  std::string content = testsupport::ReadFile(log);
  EXPECT_NE(std::string::npos, content.find(": \r\nmain() - Exception\n\r\n"));
  globalLog.Open("", 0, false);  // leave the global log closed
}

}  // namespace
