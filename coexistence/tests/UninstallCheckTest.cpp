// Removing a product of the family through the Msiexec stand-in: its
// uninstall check asks every other client of the family's component, each in
// a process of its own, whether it depends on the product, and the package's
// policy decides.
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"
#include "coexistence/DependencyQuestion.h"
#include "coexistence/UninstallCheck.h"
#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/LoadedModule.h"
#include "platform/Process.h"
#include "tests/support/ScopedEnvironment.h"

namespace coexistence_test {
namespace {

struct Product {
  std::string code;
  std::string name;
  std::string rules;
};

class UninstallTest : public CoexistenceTest {
 protected:
  static std::string DependsOn(const std::string& code) {
    return "<and>" + ProductRule("depend", code) + "</and>";
  }

  // A product package of the family: a client of the family's component,
  // checked on install, checking its clients on removal, and answering
  // dependency questions with its own rules through its copy of tandrel (or
  // through another library's entry).
  std::string FamilyPackage(const Product& product, const Properties& extra = {},
                            const std::string& checkLibrary = TANDREL_LIBRARY,
                            const std::string& checkEntry = "CheckDependency") {
    installer_test::PackageBuilder builder = TandrelPackage(product.code, product.name, "1.0", product.rules, extra);
    builder.AddDirectories({{"TARGETDIR", "", "SourceDir"}});
    builder.AddComponents({{"Family", coexistence::kFamilyComponent, "TARGETDIR", "0", "", ""}});
    builder.AddCustomActions({{"CheckCoexistence", "1", "tandrel", "CheckInstall"},
                              {"CheckUninstallCondition", "1", "tandrel", "CheckUninstall"},
                              {coexistence::kDependencyCheckAction, "1", "dependency", checkEntry}});
    builder.AddExecuteSequence({{"CheckCoexistence", "NOT Installed", "100"},
                                {"CheckUninstallCondition", "REMOVE=\"ALL\"", "200"},
                                {"InstallFinalize", "", "6600"}});
    builder.AddBinary("dependency", installer_test::ReadFile(checkLibrary));
    return builder.Build(product.name + ".msi");
  }

  // Runs Msiexec with these arguments and scripted message answers; its full exit code.
  int Msiexec(const std::vector<std::string>& arguments, const std::string& answers = "") {
    platform::Process process = StartMsiexec(arguments, answers);
    process.Wait();
    int code = -1;
    EXPECT_TRUE(process.ExitCode(&code));
    return code;
  }
  platform::Process StartMsiexec(const std::vector<std::string>& arguments, const std::string& answers) {
    testsupport::ScopedEnvironment environment;
    environment.Set("QUENMARK_MSI_ANSWERS", answers);
    std::vector<std::string> argv = {installer_test::BinDir() + "/Msiexec"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::Process process;
    std::string error;
    EXPECT_TRUE(process.Start(argv, "", &error)) << error;
    return process;
  }

  void InstallProduct(const Product& product, const Properties& extra = {}) {
    const std::string package = FamilyPackage(product, extra);
    ASSERT_EQ(Msiexec({"/i", package, "/qn", "/l*v", PathIn(product.name + "-install.log")}), 0)
        << installer_test::ReadFile(PathIn(product.name + "-install.log"));
  }
  void EnsureInstalled(const Product& product) {
    if (!IsInstalled(product.code)) InstallProduct(product);
  }

  // Removes a product with a policy; the full exit code. The log is kept in *log.
  int Remove(const Product& product, const std::string& policy, const std::string& uiSwitch,
             const std::string& answers, std::string* log) {
    const std::string logFile = PathIn(product.name + "-remove.log");
    const int code =
        Msiexec({"/x", product.code, "COEXUNINSTALL=" + policy, uiSwitch, "/l*v", logFile}, answers);
    *log = installer_test::ReadFile(logFile);
    ExpectNoQuestionLeft(*log);
    return code;
  }

  // Every process the check started (by the ids it logged) has ended.
  static void ExpectNoQuestionLeft(const std::string& log) {
    const std::string marker = "CheckUninstall: Process id: ";
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
      const int pid = std::atoi(log.c_str() + at + marker.size());
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "process " << pid << " is still there";
    }
  }
  static int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  const Product a_{kProductA, "Product A", ""};
  const Product b_{kProductB, "Product B", DependsOn(kProductA)};
  // C names A, but can do without it.
  const Product c_{kProductC, "Product C", "<and>" + ProductRule("depend", kProductA, " optional=\"true\"") + "</and>"};
};

// B depends on A, C does not: the policy and the user decide at every UI level.
TEST_F(UninstallTest, PolicyDecidesWhenADependentProductIsInstalled) {
  const std::string question = "You should uninstall Product B before.\n\nContinue uninstallation?";
  const std::string refusal = "You should uninstall Product B before.\n\nInstallation aborted";
  struct Case {
    const char* policy;
    const char* ui;
    const char* answers;
    int code;
    std::string message;  // the message line of the log ("" when only the log holds the text)
    bool quiet;
  };
  const std::vector<Case> cases = {
      {"ask", "/qf", "6", 0, "Warning: " + question + " (answer 6)", false},
      {"ask", "/qf", "7", 1602, "Warning: " + question + " (answer 7)", false},
      {"ask", "/qf", "", 0, "Warning: " + question + " (answer 6)", false},  // Yes is the default button
      {"ask", "/qb", "6", 0, "Warning: " + question + " (answer 6)", true},
      {"ask", "/qb", "7", 1602, "Warning: " + question + " (answer 7)", true},
      {"ask", "/qn", "6", 1602, "Warning: " + question + " (no user interface: answer 0)", true},
      {"deny", "/qf", "", 1603, "Error: " + refusal + " (answer 1)", false},
      {"deny", "/qb", "", 1603, "", true},
      {"deny", "/qn", "", 1603, "", true},
      {"error", "/qf", "", 1603, "Error: " + refusal + " (answer 1)", false},
      {"error", "/qb", "", 1603, "Error: " + refusal + " (answer 1)", false},
      {"error", "/qn", "", 1603, "Error: " + refusal + " (no user interface: answer 0)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + " " + c.ui + " answers " + c.answers);
    EnsureInstalled(a_);
    if (!IsInstalled(kProductB)) InstallProduct(b_);
    EnsureInstalled(c_);
    std::string log;
    EXPECT_EQ(Remove(a_, c.policy, c.ui, c.answers, &log), c.code) << log;
    EXPECT_EQ(IsInstalled(kProductA), c.code != 0);
    EXPECT_TRUE(IsInstalled(kProductB));
    EXPECT_TRUE(IsInstalled(kProductC));
    EXPECT_EQ(CountOf(log, "CheckUninstall: Launching in silent mode"), c.quiet ? 1 : 0) << log;
    EXPECT_EQ(CountOf(log, "CheckUninstall: Command line: rundll32.exe \""), 2) << log;  // B and C, never A
    EXPECT_EQ(CountOf(log, "CheckUninstall: Detected dependence from Product B; code: " + kProductB), 1) << log;
    EXPECT_EQ(CountOf(log, "Detected dependence from Product C"), 0) << log;
    EXPECT_EQ(CountOf(log, "CheckUninstall: Dependence list: Product B\n"), 1) << log;
    EXPECT_EQ(CountOf(log, "Exit code: 1603"), 1) << log;
    EXPECT_EQ(CountOf(log, "Exit code: 0"), 1) << log;
    EXPECT_EQ(CountOf(log, "CheckDependency: Detected dependency"), 1) << log;
    if (!c.message.empty()) {
      EXPECT_EQ(CountOf(log, c.message), 1) << log;
    } else {
      EXPECT_EQ(CountOf(log, "CheckUninstall: " + refusal), 1) << log;
      EXPECT_EQ(CountOf(log, "Error: "), 0) << log;
    }
  }
}

TEST_F(UninstallTest, IndependentClientsNeverBlockAndRemovingTheDependentFirstFreesTheProduct) {
  InstallProduct(a_);
  InstallProduct(c_);
  std::string log;
  EXPECT_EQ(Remove(a_, "deny", "/qf", "", &log), 0) << log;
  EXPECT_FALSE(IsInstalled(kProductA));
  EXPECT_EQ(CountOf(log, "CheckUninstall: Dependence list: \n"), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckDependency: Dependency not detected"), 1) << log;

  InstallProduct(a_);
  InstallProduct(b_);
  EXPECT_EQ(Remove(b_, "deny", "/qf", "", &log), 0) << log;  // A and C have no rule about B
  EXPECT_FALSE(IsInstalled(kProductB));
  EXPECT_EQ(CountOf(log, "CheckDependency: No config xml"), 1) << log;  // A has no rule file
  EXPECT_EQ(Remove(a_, "deny", "/qf", "", &log), 0) << log;
  EXPECT_FALSE(IsInstalled(kProductA));
  EXPECT_TRUE(IsInstalled(kProductC));
}

// Where the temporary folder's library files may not be mapped to run (a
// "noexec" mount; the loader's audit library of the tests refuses them in
// its place), the checks run from memory and each question's process still
// loads the asking library by the name it was loaded under.
TEST_F(UninstallTest, QuestionsAreAskedWhenTheCheckRunsFromMemory) {
  testsupport::ScopedEnvironment environment;
  environment.Set("LD_AUDIT", installer_test::BinDir() + "/libmsitestnoexec.so");
  InstallProduct(a_);
  InstallProduct(b_);
  InstallProduct(c_);
  std::string log;
  EXPECT_EQ(Remove(a_, "deny", "/qn", "", &log), ERROR_INSTALL_FAILURE) << log;
  EXPECT_TRUE(IsInstalled(kProductA));
  EXPECT_EQ(CountOf(log, "CheckUninstall: Dependence list: Product B\n"), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckDependency: Dependency not detected"), 1) << log;
  EXPECT_EQ(CountOf(log, "Could not ask"), 0) << log;
  // The check, and the dependency action of each of the two products asked.
  EXPECT_EQ(CountOf(log, "it is loaded from memory"), 3) << log;
}

// A client whose cached package is gone cannot be asked: the refusing
// policies count it as dependent and name it, the user is told.
TEST_F(UninstallTest, AClientThatCannotBeOpenedIsNamed) {
  InstallProduct(a_);
  InstallProduct(b_);
  InstallProduct(c_);
  installer::InstalledProduct registered;
  ASSERT_EQ(installer::InstalledStore().FindProduct(kProductC, &registered), installer::StoreResult::Ok);
  ASSERT_TRUE(platform::DeleteFile(registered.properties[installer::kLocalPackage]));

  const std::string unasked = "These products could not be asked whether they depend on Product A: Product C.\n\n";
  std::string log;
  EXPECT_EQ(Remove(a_, "deny", "/qf", "", &log), 1603) << log;
  EXPECT_TRUE(IsInstalled(kProductA));
  EXPECT_EQ(CountOf(log, "CheckUninstall: Could not ask Product C; code: " + kProductC +
                             "; its product could not be opened"),
            1)
      << log;
  EXPECT_EQ(CountOf(log, "Exit code: 1619"), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Dependence list: Product B,Product C\n"), 1) << log;
  EXPECT_EQ(CountOf(log, "Error: You should uninstall Product B,Product C before.\n\n" + unasked +
                             "Installation aborted (answer 1)"),
            1)
      << log;

  EXPECT_EQ(Remove(a_, "ask", "/qf", "7", &log), 1602) << log;
  EXPECT_EQ(CountOf(log, "Warning: You should uninstall Product B before.\n\n" + unasked +
                             "Continue uninstallation? (answer 7)"),
            1)
      << log;
  EXPECT_TRUE(IsInstalled(kProductA));

  // B removed first: only C is left unasked, and the user lets A go.
  ASSERT_EQ(Remove(b_, "deny", "/qn", "", &log), 1603) << log;  // C cannot be asked about B either
  ASSERT_EQ(Remove(b_, "ask", "/qf", "6", &log), 0) << log;
  EXPECT_EQ(Remove(a_, "ask", "/qf", "6", &log), 0) << log;
  EXPECT_EQ(CountOf(log, "Warning: " + unasked + "Continue uninstallation? (answer 6)"), 1) << log;
  EXPECT_FALSE(IsInstalled(kProductA));
}

// A client without a name (its registration lost it) is named by its code.
TEST_F(UninstallTest, AClientWithoutANameIsNamedByItsCode) {
  InstallProduct(a_);
  InstallProduct(c_);
  installer::InstalledProduct registered;
  ASSERT_EQ(installer::InstalledStore().FindProduct(kProductC, &registered), installer::StoreResult::Ok);
  ASSERT_TRUE(platform::DeleteFile(registered.properties[installer::kLocalPackage]));
  ASSERT_EQ(installer::InstalledStore().RegisterProduct(kProductC, {{installer::kProductName, ""}}),
            installer::StoreResult::Ok);

  std::string log;
  EXPECT_EQ(Remove(a_, "deny", "/qn", "", &log), 1603) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Could not ask " + kProductC + "; code: " + kProductC), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Dependence list: " + kProductC + "\n"), 1) << log;
}

// A dependent product whose name holds brackets is logged and named by that
// name, never with a property's value in its place.
TEST_F(UninstallTest, ADependentProductIsNamedAsItStands) {
  InstallProduct(a_, {{"HIDE", "hidden value"}});
  InstallProduct({kProductB, "Product {[HIDE]}", DependsOn(kProductA)});
  std::string log;
  EXPECT_EQ(Remove(a_, "deny", "/qn", "", &log), 1603) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Detected dependence from Product {[HIDE]}; code: " + kProductB), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Dependence list: Product {[HIDE]}\n"), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: You should uninstall Product {[HIDE]} before.\n\nInstallation aborted"), 1)
      << log;
  EXPECT_EQ(CountOf(log, "hidden value"), 0) << log;
}

// A question whose process is ended from outside has no answer.
// A question whose process cannot be started (no "rundll32.exe" in the system
// folder) has no answer: the client could not be asked, which "deny" counts
// as dependence, and the product stays.
TEST_F(UninstallTest, AQuestionThatCannotBeStartedCountsAsUnanswered) {
  InstallProduct(a_);
  InstallProduct(c_);
  const std::string emptySystem = PathIn("empty-system");
  platform::CreateDirectories(emptySystem);
  testsupport::ScopedEnvironment environment;
  environment.Set("QUENMARK_SYSTEM_DIR", emptySystem);
  std::string log;
  EXPECT_EQ(Remove(a_, "deny", "/qn", "", &log), 1603) << log;
  EXPECT_TRUE(IsInstalled(kProductA));
  EXPECT_TRUE(IsInstalled(kProductC));
  EXPECT_EQ(CountOf(log, "CheckUninstall: Can't create process"), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Could not ask Product C; code: " + kProductC +
                             "; its process could not be started: no runnable program at " + emptySystem +
                             "/rundll32.exe"),
            1)
      << log;
  EXPECT_EQ(CountOf(log, "Process id: "), 0) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: You should uninstall Product C before."), 1) << log;
}

TEST_F(UninstallTest, AQuestionEndedFromOutsideCountsAsUnanswered) {
  InstallProduct(a_);
  const std::string pidFile = PathIn("waiting.pid");
  const Product waiting{kProductD, "Product D", ""};
  const std::string package =
      FamilyPackage(waiting, {{"WAITINGCHECKPIDFILE", pidFile}}, TANDREL_WAITING_CHECK, "WaitToBeEnded");
  ASSERT_EQ(Msiexec({"/i", package, "/qn"}), 0);

  const std::string logFile = PathIn("killed.log");
  platform::Process removal =
      StartMsiexec({"/x", kProductA, "COEXUNINSTALL=deny", "/qn", "/l*v", logFile}, "");
  for (int waited = 0; !platform::IsRegularFile(pidFile) && waited < 20000; waited += 10) {
    platform::SleepMilliseconds(10);
  }
  const int pid = std::atoi(installer_test::ReadFile(pidFile).c_str());
  if (pid <= 0) platform::TerminateProcessById(removal.Id());  // leave nothing waiting behind
  ASSERT_GT(pid, 0) << installer_test::ReadFile(logFile);
  ASSERT_TRUE(platform::TerminateProcessById(pid));
  removal.Wait();
  int code = -1;
  ASSERT_TRUE(removal.ExitCode(&code));

  const std::string log = installer_test::ReadFile(logFile);
  EXPECT_EQ(code, 1603) << log;
  EXPECT_TRUE(IsInstalled(kProductA));
  EXPECT_EQ(CountOf(log, "CheckUninstall: Process id: " + std::to_string(pid)), 1) << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: Could not ask Product D; code: " + kProductD +
                             "; the question ended with code 137 and no answer"),
            1)
      << log;
  EXPECT_EQ(CountOf(log, "CheckUninstall: You should uninstall Product D before."), 1) << log;
  ExpectNoQuestionLeft(log);
}

// The check inside one session, without children: the policy, and who is asked.
class UninstallSessionTest : public UninstallTest {
 protected:
  UINT CheckUninstallIn(const Properties& properties, const std::string& libraryFile = TANDREL_LIBRARY) {
    OpenPackage({}, properties);
    platform::DynamicLibrary library;
    std::string error;
    EXPECT_TRUE(library.Load(libraryFile, &error)) << error;
    auto entry = reinterpret_cast<UINT (*)(MSIHANDLE)>(library.Symbol("CheckUninstall"));
    EXPECT_NE(entry, nullptr);
    return entry ? entry(session_) : 0xFFFFFFFFu;
  }
};

TEST_F(UninstallSessionTest, OnlyTheThreePoliciesAskAndNoOtherClientMeansNoDependence) {
  struct Case {
    const char* policy;
    bool otherClient;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Ask", true, {"CheckUninstall: Strange uninstall policy: Ask", "CheckUninstall: Exiting"}},
      {"", true, {"CheckUninstall: Strange uninstall policy: ", "CheckUninstall: Exiting"}},
      {"ask", false, {"CheckUninstall: Checking uninstall condition", "CheckUninstall: Dependence list: "}},
      {"deny", false, {"CheckUninstall: Dependence list: "}},
      {"error", false, {"CheckUninstall: Dependence list: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("policy \"") + c.policy + "\"");
    Install(kPackageCode, "Quenmark Suite", "6.0");
    AddClient(coexistence::kFamilyComponent, kPackageCode, "/opt/suite/");
    if (c.otherClient) {
      Install(kProductB, "Product B", "1.0");  // registered without a package: it would fail to answer
      AddClient(coexistence::kFamilyComponent, kProductB, "/opt/b/");
    }
    Properties properties;
    if (*c.policy != '\0') properties.emplace_back("COEXUNINSTALL", c.policy);
    EXPECT_EQ(CheckUninstallIn(properties), 0u);
    EXPECT_TRUE(HasLinesInOrder(LogLines(), c.lines));
    EXPECT_EQ(CountOf(Log(), "Command line:"), 0) << Log();  // the package's own product is never asked
    Reset();
    installer::InstalledStore().RemoveProduct(kPackageCode);
  }
}

// Products' names, their codes and the library's own path are logged, and the
// names shown, as they stand: brackets in them never show a property's value.
// The question's own "[ProductName]" is formatted.
TEST_F(UninstallSessionTest, NamesAndPathsAreLoggedAndShownAsTheyStand) {
  const std::string folder = PathIn("lib [HIDE]");
  platform::CreateDirectories(folder);
  const std::string copy = folder + "/libtandrel.so";
  ASSERT_TRUE(std::filesystem::copy_file(TANDREL_LIBRARY, copy));
  const std::string unasked =
      "These products could not be asked whether they depend on Quenmark Suite: Product {[HIDE]}.\n\n";
  // A system folder without the question's program: the reason names it.
  const std::string emptySystem = PathIn("system [HIDE]");
  platform::CreateDirectories(emptySystem);
  const std::string notOpened = "; its product could not be opened";
  struct Case {
    const char* policy;
    std::string systemFolder;  // "" for the usual one
    std::string reason;
    UINT result;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"deny", "", notOpened, 1603,
       {"CheckUninstall: Dependence list: Product {[HIDE]}",
        "CheckUninstall: You should uninstall Product {[HIDE]} before.", "", unasked.substr(0, unasked.size() - 2),
        "", "Installation aborted"}},
      {"ask", "", notOpened, 1602,
       {"CheckUninstall: Dependence list: ", "Warning: " + unasked.substr(0, unasked.size() - 2), "",
        "Continue uninstallation? (no user interface: answer 0)"}},
      {"deny", emptySystem,
       "; its process could not be started: no runnable program at " + emptySystem + "/rundll32.exe", 1603,
       {"CheckUninstall: Dependence list: Product {[HIDE]}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + " " + c.systemFolder);
    testsupport::ScopedEnvironment environment;
    if (!c.systemFolder.empty()) environment.Set("QUENMARK_SYSTEM_DIR", c.systemFolder);
    Install(kPackageCode, "Quenmark Suite", "6.0");
    AddClient(coexistence::kFamilyComponent, kPackageCode, "/opt/suite/");
    Install(kProductB, "Product {[HIDE]}", "1.0");  // registered without a package: it cannot answer
    AddClient(coexistence::kFamilyComponent, kProductB, "/opt/b/");
    EXPECT_EQ(CheckUninstallIn({{"COEXUNINSTALL", c.policy}, {"UILevel", "2"}, {"HIDE", "hidden value"}}, copy),
              c.result);
    std::vector<std::string> lines = {"CheckUninstall: Command line: rundll32.exe \"" + copy + "\",CheckProductEx " +
                                          kProductB + " " + kPackageCode,
                                      "CheckUninstall: Could not ask Product {[HIDE]}; code: " + kProductB + c.reason};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_TRUE(HasLinesInOrder(LogLines(), lines));
    EXPECT_EQ(Log().find("hidden value"), std::string::npos) << Log();
    Reset();
    installer::InstalledStore().RemoveProduct(kPackageCode);
  }
}

// The library finds its own file through the module handle that its entry
// keeps when the library is loaded; the entry's other calls leave it alone.
TEST_F(UninstallSessionTest, OnlyTheLoadOfTheLibrarySetsItsModuleHandle) {
  platform::DynamicLibrary library;  // keeps the library loaded across the cases
  std::string error;
  ASSERT_TRUE(library.Load(TANDREL_LIBRARY, &error)) << error;
  auto dllMain = reinterpret_cast<BOOL (*)(const void*, DWORD, void*)>(library.Symbol("DllMain"));
  ASSERT_NE(dllMain, nullptr);
  // The handle of the library's own module comes back however the cases end.
  struct Restore {
    BOOL (*entry)(const void*, DWORD, void*);
    const void* module;
    ~Restore() { entry(module, 1, nullptr); }
  } restore{dllMain, platform::ModuleContaining(reinterpret_cast<const void*>(dllMain))};
  const struct {
    DWORD reason;
    const char* line;
  } cases[] = {
      {0, "CheckUninstall: Dependence list: "},  // process detach
      {2, "CheckUninstall: Dependence list: "},  // thread attach
      {3, "CheckUninstall: Dependence list: "},  // thread detach
      {1, "CheckUninstall: Can't detect module handle"},  // attached without a module
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(dllMain(nullptr, c.reason, nullptr), 1);
    EXPECT_EQ(CheckUninstallIn({{"COEXUNINSTALL", "deny"}}), 0u);
    EXPECT_TRUE(HasLinesInOrder(LogLines(), {"CheckUninstall: Checking uninstall condition", c.line}));
    Reset();
  }
}

}  // namespace
}  // namespace coexistence_test
