// The asked product's side of a dependency question: the rundll32 entry that
// opens it, and the check that answers by its rules.
#include <cctype>
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"
#include "coexistence/DependencyCheck.h"
#include "coexistence/DependencyQuestion.h"
#include "platform/DebugOutput.h"
#include "tests/support/ScopedEnvironment.h"

namespace coexistence_test {
namespace {

class DependencyCheckTest : public CoexistenceTest {};

std::string Rules(const std::string& inner) { return "<and>" + inner + "</and>"; }

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A is the product being removed; B is installed beside it, D is not installed.
TEST_F(DependencyCheckTest, DependentWhenTheRulesHoldOnlyWhileTheTargetIsInstalled) {
  struct Case {
    const char* name;
    std::string rules;  // "" for a package without rule files
    std::string target;
    UINT result;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"depend on the target", Rules(ProductRule("depend", kProductA)), kProductA, 1603,
       "CheckDependency: Detected dependency"},
      {"optional depend on the target", Rules(ProductRule("depend", kProductA, " optional=\"true\"")), kProductA, 0,
       "CheckDependency: Dependency not detected"},
      {"depend on a component only the target uses",
       Rules("<component relation=\"depend\" id=\"" + kComponent + "\"/>"), kProductA, 1603,
       "CheckDependency: Detected dependency"},
      // The installer takes a code in other letter case for the same product:
      // the rule holds while A is installed, and fails once A is taken away.
      {"depend on the target written in lower case", Rules(ProductRule("depend", LowerCase(kProductA))), kProductA,
       1603, "CheckDependency: Detected dependency"},
      {"depend on the target, asked in lower case", Rules(ProductRule("depend", kProductA)), LowerCase(kProductA),
       1603, "CheckDependency: Detected dependency"},
      {"depend on another product", Rules(ProductRule("depend", kProductB)), kProductA, 0,
       "CheckDependency: Dependency not detected"},
      {"incompatible with the target, removal allowed",
       Rules(ProductRule("incompatible", kProductA, " remove=\"ask\"")), kProductA, 0,
       "CheckDependency: Dependency not detected"},
      {"rules that fail already", Rules(ProductRule("depend", kProductA) + ProductRule("depend", kProductD)),
       kProductA, 0, "CheckDependency: Dependency not detected"},
      {"no product to check for", Rules(ProductRule("depend", kProductA)), "", 0,
       "CheckDependency: No component code"},
      {"no rule file", "", kProductA, 0, "CheckDependency: No config xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install(kProductA, "Product A", "5.0", "/opt/a/");
    Install(kProductB, "Product B", "1.0", "/opt/b/");
    AddClient(kComponent, kProductA, "/opt/a/bin/tool");
    Streams streams;
    if (!c.rules.empty()) streams.emplace_back("Product.CoExistence", c.rules);
    Properties properties;
    if (!c.target.empty()) properties.emplace_back("COEXCOMPCODE", c.target);
    // A package of its own for each case: msibuild adds to a package that is there.
    const std::string package = BuildPackage(streams, properties, std::string(c.name) + ".msi");
    ASSERT_EQ(MsiOpenPackageA(package.c_str(), &session_), 0u);
    msistd::SetInstallHandle(session_);
    EXPECT_EQ(coexistence::CheckDependency(session_), c.result);
    EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckDependency: Started", c.line}));
    Reset();
  }
}

TEST_F(DependencyCheckTest, ExitCodesMeanDependentIndependentOrNoAnswer) {
  using Kind = coexistence::DependencyAnswer::Kind;
  const std::vector<std::pair<int, Kind>> cases = {
      {0, Kind::Independent}, {3, Kind::Dependent},   {1602, Kind::Dependent}, {1603, Kind::Dependent},
      {87, Kind::NotAsked},   {1619, Kind::NotAsked}, {1626, Kind::NotAsked},  {137, Kind::NotAsked},
      {1, Kind::NotAsked},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(coexistence::AnswerOfExitCode(c.first).kind, c.second) << c.first;
  }
  EXPECT_EQ(coexistence::AnswerOfExitCode(1626).reason, "its package has no dependency-check action");
}

TEST_F(DependencyCheckTest, TheQuestionIsOneCommandLineAndAnArgumentVector) {
  const std::string library = "/opt/quenmark setup/libtandrel.so";
  EXPECT_EQ(coexistence::DependencyCommandLine(library, kProductB, kProductA),
            "rundll32.exe \"" + library + "\",CheckProductEx " + kProductB + " " + kProductA);
  const std::vector<std::string> arguments = coexistence::DependencyArguments(library, kProductB, kProductA);
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0].front(), '/');  // never looked up in the current folder or PATH
  EXPECT_EQ(arguments[0].substr(arguments[0].size() - 13), "/rundll32.exe");
  EXPECT_EQ(arguments[1], library + ",CheckProductEx");
  EXPECT_EQ(arguments[2], kProductB);
  EXPECT_EQ(arguments[3], kProductA);
}

// Without an install handle the entry's lines reach only the debugger output.
TEST_F(DependencyCheckTest, TheEntryLogsToTheDebuggerOutput) {
  std::string debug;
  platform::SetDebugOutputSink([](const std::string& text, void* into) { *static_cast<std::string*>(into) += text; },
                               &debug);
  const std::string notInstalled = "{0C0E0000-0000-4000-8000-0000000000EE}";
  EXPECT_EQ(coexistence::AnswerDependencyQuestion("{A} {B} {C}"), coexistence::kQuestionNotUnderstood);
  EXPECT_EQ(coexistence::AnswerDependencyQuestion(nullptr), coexistence::kQuestionNotUnderstood);
  EXPECT_EQ(coexistence::AnswerDependencyQuestion((notInstalled + " " + kProductA).c_str()),
            coexistence::kProductNotOpened);
  platform::SetDebugOutputSink(nullptr, nullptr);
  EXPECT_NE(debug.find("CheckProductEx: Started\nCheckProductEx: Command line: {A} {B} {C}\n"
                       "CheckProductEx: Wrong number of params\n"),
            std::string::npos)
      << debug;
  EXPECT_NE(debug.find("CheckProductEx: Command line: \nCheckProductEx: Wrong number of params\n"), std::string::npos)
      << debug;
  EXPECT_NE(debug.find("CheckProductEx: code: " + notInstalled + "\nCheckProductEx: depend: " + kProductA +
                       "\n"),
            std::string::npos)
      << debug;
  EXPECT_NE(debug.find("CheckProductEx: Can't open product\n"), std::string::npos) << debug;
}

// The question's command line comes from outside and the rule tree holds
// what the installer says about products: both are logged as they stand, so
// neither a property nor an environment variable shows its value.
TEST_F(DependencyCheckTest, TheQuestionAndTheTreeAreLoggedAsTheyStand) {
  testsupport::ScopedEnvironment environment;
  environment.Set("QUENMARK_TEST_HIDE", "hidden value");
  std::string debug;
  platform::SetDebugOutputSink([](const std::string& text, void* into) { *static_cast<std::string*>(into) += text; },
                               &debug);
  EXPECT_EQ(coexistence::AnswerDependencyQuestion("[%QUENMARK_TEST_HIDE] {[%QUENMARK_TEST_HIDE]}"),
            coexistence::kQuestionNotUnderstood);
  platform::SetDebugOutputSink(nullptr, nullptr);
  EXPECT_NE(debug.find("CheckProductEx: Command line: [%QUENMARK_TEST_HIDE] {[%QUENMARK_TEST_HIDE]}\n"
                       "CheckProductEx: code: [%QUENMARK_TEST_HIDE]\n"
                       "CheckProductEx: depend: {[%QUENMARK_TEST_HIDE]}\n"),
            std::string::npos)
      << debug;
  EXPECT_EQ(debug.find("hidden value"), std::string::npos) << debug;

  Install(kProductA, "Product [HIDE]", "5.0", "/opt/[HIDE]/");
  OpenPackage({{"Product.CoExistence", Rules(ProductRule("depend", kProductA))}},
              {{"COEXCOMPCODE", kProductA}, {"HIDE", "hidden value"}});
  EXPECT_EQ(coexistence::CheckDependency(session_), 1603u);
  const std::string log = Log();
  EXPECT_NE(log.find("CheckDependency: Final XML: <and message=\"[ProductName] can't be installed.\" result=\"false\">"
                     "<and result=\"false\"><product relation=\"depend\" id=\"" + kProductA +
                     "\" keypath=\"/opt/[HIDE]/\" name=\"Product [HIDE]\""),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("hidden value"), std::string::npos) << log;
}

// The entry runs in rundll32 and ends its process with the answer.
TEST_F(DependencyCheckTest, TheEntryAnswersThroughItsExitCode) {
  auto packageFor = [this](const std::string& code, const std::string& name, const std::string& rules,
                           bool withAction) {
    installer_test::PackageBuilder builder = TandrelPackage(code, name, "1.0", rules);
    std::vector<std::vector<std::string>> actions = {{"Unrelated", "1", "tandrel", "CheckInstall"}};
    if (withAction) actions.push_back({coexistence::kDependencyCheckAction, "1", "tandrel", "CheckDependency"});
    builder.AddCustomActions(actions);
    return builder.Build(name + ".msi");
  };
  auto install = [](const std::string& package) {
    return installer_test::RunForExitCode({installer_test::BinDir() + "/Msiexec", "/i", package, "/qn"});
  };
  Install(kProductA, "Product A", "5.0");
  ASSERT_EQ(install(packageFor(kProductB, "Product B", Rules(ProductRule("depend", kProductA)), true)), 0);
  ASSERT_EQ(install(packageFor(kProductC, "Product C", Rules(ProductRule("depend", kProductB)), true)), 0);
  ASSERT_EQ(install(packageFor(kProductD, "Product D", Rules(ProductRule("depend", kProductA)), false)), 0);
  const std::string unregistered = "{0C0E0000-0000-4000-8000-0000000000EE}";

  const std::vector<std::pair<std::string, int>> cases = {
      {kProductB + " " + kProductA, 1603},              // B depends on A
      {kProductC + "   " + kProductA, 0},               // runs of blanks separate once; C needs only B
      {kProductD + " " + kProductA, 1626},              // D's package lacks the action
      {unregistered + " " + kProductA, 1619},           // not installed
      {kProductA + " " + kProductB, 1619},              // registered without a package
      {kProductB, 87},                                  // one code
      {kProductB + " " + kProductA + " " + kProductC, 87},
      {"B A", 87},                                      // not product codes
      {kProductB + " " + kProductA + "]", 87},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {installer_test::BinDir() + "/rundll32", std::string(TANDREL_LIBRARY) + ",CheckProductEx"};
    argv.push_back(c.first);  // one argument: the stand-in passes it on as the command line
    EXPECT_EQ(installer_test::RunForExitCode(argv), c.second) << c.first;
  }
}

}  // namespace
}  // namespace coexistence_test
