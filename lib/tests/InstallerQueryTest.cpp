// The installer's own queries through the wrapper, against the installed-
// products store of the test's machine: installed products, their
// information and the clients of components; versions compared as numbers.
#include "MsistdTestSupport.h"

namespace msistd_test {
namespace {

const char kProductA[] = "{A1A1A1A1-0000-4000-8000-000000000001}";
const char kProductB[] = "{B2B2B2B2-0000-4000-8000-000000000002}";
const char kNotInstalled[] = "{C3C3C3C3-0000-4000-8000-000000000003}";
const char kShared[] = "{D4D4D4D4-0000-4000-8000-000000000004}";
const char kUnknownComponent[] = "{E5E5E5E5-0000-4000-8000-000000000005}";
// The component of the sample package, which the Msiexec stand-in registers.
const char kSampleComponent[] = "{49932F62-7701-42DE-B6A5-45F9A94DBA2B}";
const char kSampleProduct[] = "{F6F6F6F6-0000-4000-8000-000000000006}";

// The install handle is set for each test, so reports from the wrapper reach the install log that
// the tests read.
class InstallerQueryTest : public MsistdTest {
 protected:
  void SetUp() override {
    MsistdTest::SetUp();
    msistd::SetInstallHandle(OpenSession());
  }

  // The first argument names a program in BinDir, and the rest are its arguments. The ASSERT
  // returns only from Tool, with the program's output in the failure message.
  static void Tool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {installer_test::BinDir() + "/" + arguments.front()};
    argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
    std::string output;
    ASSERT_EQ(installer_test::RunProgram(argv, &output), 0) << arguments[0] << ": " << output;
  }

  // Two products that share one component, registered as installers do.
  void RegisterTwoClients() {
    Tool({"msireg", "register", kProductA, "Quenmark Tools", "6.10.2", "--location", "/opt/a"});
    Tool({"msireg", "register", kProductB, "Quenmark Viewer", "6.9", "--location", "/opt/b"});
    Tool({"msireg", "component", kShared, kProductA, "/opt/a/bin/tool"});
    Tool({"msireg", "component", kShared, kProductB, "/opt/b/bin/tool"});
  }

  // A new session on the fixture's handle for each call. Only its installer is used.
  msistd::CInstaller Installer() const { return msistd::CSession(session_).GetInstaller(); }
};

TEST_F(InstallerQueryTest, ComponentClientsListsEveryClientThenReportsTheEnd) {
  RegisterTwoClients();
  const std::vector<msistd::string> clients = Installer().ComponentClients(T(kShared));
  ASSERT_EQ(clients.size(), 2u);
  EXPECT_EQ(U(clients[0]), kProductA);
  EXPECT_EQ(U(clients[1]), kProductB);
  // Enumeration ends with 259, which is reported once. The line ends with the log's own line
  // break.
  EXPECT_EQ(InstallLogText(),
            "Internal call: error code: 259 (No more data is available.\r\n), call: MsiEnumClients( "
            "component.c_str(), i, guid ), function:msistd::CInstaller::ComponentClients" + kFileCall + "912\n\n");
}

TEST_F(InstallerQueryTest, ComponentClientsOfAnUnknownComponentIsEmptyAndReported) {
  RegisterTwoClients();
  // An unknown component gives no clients. Its failure (1607) is reported at the same call of
  // MsiEnumClients.
  EXPECT_TRUE(Installer().ComponentClients(T(kUnknownComponent)).empty());
  const std::string log = InstallLogText();
  EXPECT_EQ(log.rfind("Internal call: error code: 1607 ", 0), 0u) << log;
  EXPECT_NE(log.find("line:912\n"), std::string::npos) << log;
}

TEST_F(InstallerQueryTest, ProductInfoAndComponentPathOfInstalledAndMissingProducts) {
  RegisterTwoClients();
  const msistd::CInstaller installer = Installer();
  struct InfoCase {
    const char* product;
    const char* attribute;
    const char* value;
  };
  const InfoCase cases[] = {
      {kProductA, "ProductName", "Quenmark Tools"}, {kProductA, "VersionString", "6.10.2"},
      {kProductA, "InstallLocation", "/opt/a"},     {kProductB, "VersionString", "6.9"},
      {kNotInstalled, "ProductName", ""},           {kNotInstalled, "VersionString", ""},
      {kNotInstalled, "InstallLocation", ""},
  };
  for (const InfoCase& c : cases) {
    EXPECT_EQ(U(installer.ProductInfo(T(c.product), T(c.attribute))), c.value) << c.product << " " << c.attribute;
  }
  EXPECT_EQ(U(installer.ComponentPath(T(kProductB), T(kShared))), "/opt/b/bin/tool");
  EXPECT_EQ(U(installer.ComponentPath(T(kNotInstalled), T(kShared))), "");
  EXPECT_EQ(U(installer.ComponentPath(T(kProductA), T(kUnknownComponent))), "");
  // No failure of ProductInfo or ComponentPath is written to the install log, not even for missing
  // products.
  EXPECT_EQ(InstallLogText(), "");  // these getters report nothing
}

TEST_F(InstallerQueryTest, ProductsInstalledThroughMsiexecAreSeenAndCanBeOpened) {
  const std::string package = BuildSamplePackage("sample.msi", kSampleProduct, "Quenmark Sample", "2.5.1");
  // /qn installs without user interface, so no dialog waits for input.
  Tool({"Msiexec", "/i", package, "/qn"});
  const msistd::CInstaller installer = Installer();
  EXPECT_EQ(U(installer.ProductInfo(T(kSampleProduct), T("ProductName"))), "Quenmark Sample");
  EXPECT_EQ(U(installer.ProductInfo(T(kSampleProduct), T("VersionString"))), "2.5.1");
  const std::vector<msistd::string> clients = installer.ComponentClients(T(kSampleComponent));
  ASSERT_EQ(clients.size(), 1u);
  EXPECT_EQ(U(clients[0]), kSampleProduct);

  const UINT openBefore = QmMsiOpenHandleCount();
  {
    // SetInternalUI returns the level it replaces. The call further down restores it and so
    // confirms NONE was in force.
    const INSTALLUILEVEL previous = installer.SetInternalUI(INSTALLUILEVEL_NONE);
    msistd::CSession other = installer.OpenProduct(T(kSampleProduct));
    ASSERT_NE(other.MsiHandle(), 0u);
    // OpenProduct gives an owned session. The copy shares its one handle, closed when the last
    // copy ends.
    EXPECT_TRUE(other.IsOwned());
    EXPECT_EQ(U(other.Property(T("ProductCode"))), kSampleProduct);
    msistd::CSession copy(other);
    EXPECT_EQ(QmMsiOpenHandleCount(), openBefore + 1);  // one handle, shared by both copies
    EXPECT_EQ(installer.SetInternalUI(previous), INSTALLUILEVEL_NONE);
  }
  EXPECT_EQ(QmMsiOpenHandleCount(), openBefore);  // closed with the last copy
}

TEST_F(InstallerQueryTest, OpenProductOfAProductNotInstalledGivesAnEmptySession) {
  msistd::CSession other = Installer().OpenProduct(T(kNotInstalled));
  // A product that is not installed gives a session on handle 0.
  EXPECT_EQ(other.MsiHandle(), 0u);
  // DoAction on handle 0 fails and is reported as well, so the log holds the OpenProduct report
  // first and the DoAction report after it.
  EXPECT_NE(other.DoAction(T("CheckDependency")), 0u);  // reported again
  const std::string log = InstallLogText();
  EXPECT_EQ(log.rfind("Internal call: error code: 1605 (This action is only valid for products that are currently "
                      "installed.\r\n), call: MsiOpenProduct( product.c_str(), &session ), "
                      "function:msistd::CInstaller::OpenProduct" + kFileCall + "965\n\n",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("function:msistd::CSession::DoAction" + kFileCall + "706\n"), std::string::npos) << log;
}

TEST_F(InstallerQueryTest, VersionsCompareAsNumbersPieceByPiece) {
  struct VersionCase {
    const char* a;
    const char* b;
    int result;
  };
  // Pieces compare as numbers: 6.10 > 6.9 because 10 > 9, and 10.0 > 9.99. A missing piece equals
  // 0, so 6.0 = 6.0.0 and 5 < 5.0.1. The cases also expect 6.0a = 6.0 and 1..2 = 1.2.
  const VersionCase cases[] = {
      {"6.0", "6.0.0", 0},   {"6.10", "6.9", 1}, {"5", "5.0.1", -1}, {"", "", 0},
      {"6.0a", "6.0", 0},    {"1..2", "1.2", 0}, {"7", "", 1},       {"", "0.0.1", -1},
      {"10.0", "9.99", 1},   {"1.2.3.4", "1.2.3.5", -1},
  };
  const msistd::CInstaller installer = Installer();
  for (const VersionCase& c : cases) {
    EXPECT_EQ(installer.CompareVersions(T(c.a), T(c.b)), c.result) << c.a << " vs " << c.b;
    // Swapping the arguments must negate the result, so each case checks both orders.
    EXPECT_EQ(installer.CompareVersions(T(c.b), T(c.a)), -c.result) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace msistd_test
