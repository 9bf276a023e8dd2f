// Product information kept for the length of one check.
#include "CoexistenceTestSupport.h"
#include "coexistence/InstalledState.h"

namespace coexistence_test {
namespace {

class InstalledStateTest : public CoexistenceTest {};

// While an InstalledState object is in scope, ProductInfo keeps the first answer for each product
// and property. Installs made inside that scope stay hidden until the object is destroyed.
TEST_F(InstalledStateTest, AnswersAreKeptOnlyWhileACheckRuns) {
  OpenPackage({});
  Install(kProductA, "Product A", "1.0");
  using coexistence::InstalledState;
  {
    InstalledState check;
    EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductA, "VersionString"), "1.0");
    EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductB, "VersionString"), "");
    Install(kProductA, "Product A", "2.0");
    Install(kProductB, "Product B", "3.0");
    // A now stands at 2.0 and B is installed, yet the kept answers come back: version 1.0 for A
    // and the empty version for B.
    EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductA, "VersionString"), "1.0");
    EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductB, "VersionString"), "");
    EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductA, "ProductName"), "Product A");
  }
  // With no check running, ProductInfo reads the current state, so A shows 2.0 and B shows 3.0.
  EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductA, "VersionString"), "2.0");
  EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductB, "VersionString"), "3.0");
  {
    InstalledState check;
    EXPECT_EQ(InstalledState::ProductInfo(Session(), kProductB, "VersionString"), "3.0");  // a new check asks again
  }
}

}  // namespace
}  // namespace coexistence_test
