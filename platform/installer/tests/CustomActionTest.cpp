// Custom actions of type 1 run from the package's Binary table, and the hosts
// around the runtime: the action host, Msiexec and rundll32.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "InstallerTestSupport.h"
#include "platform/CommandLine.h"
#include "platform/DynamicLibrary.h"
#include "platform/LoadedModule.h"
#include "platform/installer/PrivateTempFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedCurrentDirectory.h"
#include "tests/support/ShortWrites.h"

namespace installer_test {
namespace {

const char* const kProduct = "{6A3B1C2D-0003-4A5B-8C9D-0E1F2A3B4C5D}";
const char* const kSharedComponent = "{49932F62-7701-42DE-B6A5-45F9A94DBA2B}";

class CustomActionTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    package_ = BuildSamplePackage("actions.msi", kProduct, "Action Product", "3.2.1");
    ASSERT_FALSE(package_.empty());
  }
  void TearDown() override {
    if (session_) {
      EXPECT_EQ(MsiCloseHandle(session_), ERROR_SUCCESS);
    }
    InstallerTest::TearDown();
  }
  void Open() { ASSERT_EQ(MsiOpenPackageA(package_.c_str(), &session_), ERROR_SUCCESS); }
  std::string Get(const char* name) {
    char buffer[1024];
    DWORD length = sizeof buffer;
    MsiGetPropertyA(session_, name, buffer, &length);
    return std::string(buffer);
  }
  // Files the runtime left in the temporary directory for libraries.
  int LeftoverLibraries() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TempDir())) {
      if (entry.path().filename().string().rfind("msica-", 0) == 0) ++count;
    }
    return count;
  }
  // Runs a command line through the platform's process layer; its full exit code.
  static int RunCommandLine(const std::string& commandLine) {
    return RunForExitCode(platform::SplitCommandLine(commandLine));
  }
  static std::string Tool(const std::string& name) { return "\"" + BinDir() + "/" + name + "\""; }

  std::string package_;
  MSIHANDLE session_ = 0;
};

TEST_F(CustomActionTest, DoActionRunsTheLibraryFromTheBinaryTable) {
  Open();
  EXPECT_EQ(MsiDoActionA(session_, "LogHello"), ERROR_SUCCESS);
  EXPECT_EQ(Get("LOGHELLO_RAN"), "1");
  EXPECT_EQ(InstallLog(session_),
            "Action start: LogHello.\n"
            "(LogHello) hello from Action Product\n"
            "Action ended: LogHello. Return value 0.\n");
  EXPECT_EQ(LeftoverLibraries(), 0);
}

TEST_F(CustomActionTest, TheLibraryIsAPrivateTemporaryFileRemovedAfterwards) {
  Open();
  ASSERT_EQ(MsiDoActionW(session_, u"ReportOwnFile"), ERROR_SUCCESS);
  const std::string path = Get("LIBPATH");
  EXPECT_EQ(path.rfind(TempDir() + "/msica-", 0), 0u) << path;
  EXPECT_EQ(Get("LIBMODE"), "600");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A TEMP named relative to the current folder (as a careless set-up leaves
// it) still gives a library that is loaded by its absolute path.
TEST_F(CustomActionTest, ARelativeTempFolderStillRunsTheAction) {
  testsupport::ScopedEnvironment environment;
  UINT result;
  {
    testsupport::ScopedCurrentDirectory inTempParent(std::filesystem::path(TempDir()).parent_path());
    environment.Set("TEMP", std::filesystem::path(TempDir()).filename().string());
    Open();
    result = MsiDoActionW(session_, u"ReportOwnFile");
  }
  ASSERT_EQ(result, ERROR_SUCCESS) << InstallLog(session_);
  EXPECT_EQ(Get("LIBPATH").rfind(TempDir() + "/msica-", 0), 0u) << Get("LIBPATH");
}

// The private copy of a file (the package an install runs and caches): the
// same bytes under a private name, gone with its owner; a source that cannot
// be read is told apart from a copy that cannot be written; and a source
// larger than the memory left is copied, not read whole.
TEST_F(CustomActionTest, APrivateCopyHoldsTheSourceWhateverItsSize) {
  std::string copiedPath;
  {
    installer::PrivateTempFile copy;
    bool readFailed = true;
    std::string error;
    ASSERT_TRUE(copy.CreateCopyOf(".msi", package_, &readFailed, &error)) << error;
    EXPECT_FALSE(readFailed);
    copiedPath = copy.Path();
    EXPECT_EQ(copiedPath.rfind(TempDir() + "/msica-", 0), 0u) << copiedPath;
    EXPECT_EQ(std::filesystem::status(copiedPath).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(testsupport::ReadFile(copiedPath), testsupport::ReadFile(package_));
  }
  EXPECT_FALSE(std::filesystem::exists(copiedPath));

  installer::PrivateTempFile missing;
  bool readFailed = false;
  std::string error;
  EXPECT_FALSE(missing.CreateCopyOf(".msi", TempDir() + "/no such package.msi", &readFailed, &error));
  EXPECT_TRUE(readFailed);
  EXPECT_NE(error.find("no such package.msi"), std::string::npos) << error;

#if !defined(__SANITIZE_ADDRESS__)  // an address-space limit does not hold for its allocator
  constexpr std::size_t kLargeBytes = std::size_t{48} << 20;
  const std::string large = TempDir() + "/large.msi";
  MakeSparseFile(large, kLargeBytes);
  EXPECT_TRUE(SucceedsWithLittleMemoryLeft(std::size_t{16} << 20, [&] {
    installer::PrivateTempFile copy;
    bool failedToRead = false;
    std::string reason;
    return copy.CreateCopyOf(".msi", large, &failedToRead, &reason) &&
           std::filesystem::file_size(copy.Path()) == kLargeBytes;
  }));
#endif
}

struct ResultCase {
  const char* action;
  const char* returned;  // the entry's return value (property RESULT)
  UINT expected;
};

class CustomActionResult : public CustomActionTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(CustomActionResult, EntryResultsBecomeInstallerResults) {
  Open();
  MsiSetPropertyA(session_, "RESULT", GetParam().returned);
  EXPECT_EQ(MsiDoActionA(session_, GetParam().action), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Results, CustomActionResult,
                         ::testing::Values(ResultCase{"ReturnResult", "0", 0},
                                           ResultCase{"ReturnResult", "1602", 1602},
                                           ResultCase{"ReturnResult", "1603", 1603},
                                           ResultCase{"ReturnResult", "1604", 1604},  // suspended
                                           ResultCase{"ReturnResult", "259", 0},     // skip the rest: no failure
                                           ResultCase{"ReturnResult", "5", 1603},    // anything else fails
                                           ResultCase{"ReturnResultIgnored", "1603", 0}));  // type 65

TEST_F(CustomActionTest, ActionsThatCannotRun) {
  Open();
  EXPECT_EQ(MsiDoActionA(session_, "NoSuchAction"), ERROR_FUNCTION_NOT_CALLED);
  EXPECT_EQ(MsiDoActionA(session_, "x' OR '1'='1"), ERROR_FUNCTION_NOT_CALLED);
  EXPECT_EQ(MsiDoActionA(session_, "MissingEntry"), ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiDoActionA(session_, "ForeignEntry"), ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiDoActionA(session_, "MissingBinary"), ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiDoActionA(session_, "ExeAction"), ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiDoActionA(session_, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiDoActionA(0, "LogHello"), ERROR_INVALID_HANDLE);
  const std::string log = InstallLog(session_);
  EXPECT_NE(log.find("the package has no action NoSuchAction"), std::string::npos) << log;
  EXPECT_NE(log.find("has no entry 'NoSuchEntry'"), std::string::npos) << log;
  EXPECT_NE(log.find("has no entry 'getpid'"), std::string::npos) << log;
  EXPECT_NE(log.find("only libraries stored in the Binary table (type 1) run here"), std::string::npos) << log;
  EXPECT_EQ(LeftoverLibraries(), 0);
}

TEST_F(CustomActionTest, ActionHostRunsAnActionByNameAndPrintsTheLog) {
  std::string output;
  const int status = RunProgram({BinDir() + "/actionhost", package_, "--action", "LogHello"}, &output);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output,
            "Result: 0\nInstall log:\n"
            "Action start: LogHello.\n"
            "(LogHello) hello from Action Product\n"
            "Action ended: LogHello. Return value 0.\n");
}

// A temporary folder on a file system mounted "noexec" takes the library's
// file but refuses to map it to run; the loader's audit library of the tests
// refuses every "msica-" file in its place. The action runs from memory, and
// the log tells why.
TEST_F(CustomActionTest, ALibraryThatCannotRunFromTheTemporaryFolderRunsFromMemory) {
  testsupport::ProgramRun run;
  run.program = BinDir() + "/actionhost";
  run.environment = {{"LD_AUDIT", BinDir() + "/libmsitestnoexec.so"}};
  for (const char* action : {"LogHello", "ReportOwnFile"}) {
    SCOPED_TRACE(action);
    run.arguments = {package_, "--action", action};
    const testsupport::ProgramResult result = run.Run();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("Action ended: " + std::string(action) + ". Return value 0.\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("cannot be loaded from " + TempDir() + "/msica-"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("); it is loaded from memory\n"), std::string::npos) << result.output;
    EXPECT_EQ(LeftoverLibraries(), 0);
  }
  run.arguments = {package_, "--action", "LogHello"};
  EXPECT_NE(run.Run().output.find("(LogHello) hello from Action Product\n"), std::string::npos);
}

// A library loaded from memory can stay loaded after its memory file is
// closed (a library that cannot be unloaded; another handle holds it here),
// and the next memory file may get the same descriptor number. The loader
// must not answer the new library's name with the old library.
TEST(LibraryFromMemoryTest, ALibraryLoadedEarlierUnderTheSameNameIsNotGivenInstead) {
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = openFiles();
  std::string error;
  platform::DynamicLibrary first;
  ASSERT_TRUE(first.LoadFromMemory(ReadFile(BinDir() + "/libmsitestactions.so"), "msica-first", &error)) << error;
  ASSERT_NE(first.Symbol("LogHello"), nullptr);
  const std::string firstName = platform::ModuleFileName(platform::ModuleContaining(first.Symbol("LogHello")));
  void* held = ::dlopen(firstName.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(held, nullptr) << firstName;
  first.Unload();
  {
    platform::DynamicLibrary second;
    ASSERT_TRUE(second.LoadFromMemory(ReadFile(BinDir() + "/libmsitestnoexec.so"), "msica-second", &error))
        << error;
    EXPECT_NE(second.Symbol("la_version"), nullptr);
    EXPECT_EQ(second.Symbol("LogHello"), nullptr);
    EXPECT_NE(platform::ModuleFileName(platform::ModuleContaining(second.Symbol("la_version"))), firstName);
  }
  ::dlclose(held);
  EXPECT_EQ(openFiles(), before);
}

TEST_F(CustomActionTest, ActionHostRunsAScriptOfActionsInOneSession) {
  std::string output;
  const std::vector<std::string> script = {
      BinDir() + "/actionhost", package_, "--property", "RESULT=0", "--show", "LOGHELLO_RAN",
      "--action", "LogHello", "--show", "LOGHELLO_RAN", "--action", "ReturnResult",
      "--set", "LOGHELLO_RAN=", "--show", "LOGHELLO_RAN", "--set", "RESULT=1602", "--action", "ReturnResult",
      "--action", "LogHello"};
  EXPECT_EQ(RunProgram(script, &output), 1602 & 0xFF);
  const std::string head = output.substr(0, output.find("Install log:"));
  EXPECT_EQ(head,
            "Property LOGHELLO_RAN=\nResult: 0\nProperty LOGHELLO_RAN=1\nResult: 0\n"
            "Property LOGHELLO_RAN=\nResult: 1602\n");
  // The script ended at the failed action: LogHello ran once.
  const std::string log = output.substr(output.find("Install log:"));
  EXPECT_EQ(log.find("Action start: LogHello."), log.rfind("Action start: LogHello.")) << log;
  std::vector<std::string> withEntry = {BinDir() + "/actionhost", package_, "--library",
                                        BinDir() + "/libmsitestactions.so", "--entry", "LogHello",
                                        "--show", "LOGHELLO_RAN"};
  EXPECT_EQ(RunProgram(withEntry, &output), 0);
  EXPECT_EQ(output.substr(0, output.find("Install log:")), "Result: 0\nProperty LOGHELLO_RAN=1\n");
  EXPECT_EQ(RunProgram({BinDir() + "/actionhost", package_, "--action", "LogHello", "--set", "NOVALUE"}, &output),
            1639 & 0xFF);
}

TEST_F(CustomActionTest, ActionHostRunsAnEntryOfALibraryWithPropertiesAndAnswers) {
  std::string output;
  RunProgram({BinDir() + "/actionhost", package_, "--library", BinDir() + "/libmsitestactions.so", "--entry",
              "ReturnResult", "--property", "RESULT=1603"},
             &output);
  EXPECT_EQ(output.substr(0, output.find('\n')), "Result: 1603");
  // The full code reaches a parent through the process layer.
  EXPECT_EQ(RunCommandLine(Tool("actionhost") + " \"" + package_ + "\" --action ReturnResult --property RESULT=1602"),
            1602);

  RunProgram({BinDir() + "/actionhost", package_, "--action", "AskUser", "--ui", "5", "--answer", "7"}, &output);
  EXPECT_NE(output.find("Warning: Continue with Action Product? (answer 7)"), std::string::npos) << output;
  RunProgram({BinDir() + "/actionhost", package_, "--action", "AskUser", "--ui", "2"}, &output);
  EXPECT_NE(output.find("(no user interface: answer 0)"), std::string::npos) << output;
  EXPECT_EQ(RunProgram({BinDir() + "/actionhost", package_}, &output), 1639 & 0xFF);
}

TEST_F(CustomActionTest, MsiexecInstallIsSeenByAnotherProcessAndRemoveUndoesIt) {
  ASSERT_EQ(RunCommandLine(Tool("Msiexec") + " /i \"" + package_ + "\" /qn"), 0);

  char value[256];
  DWORD length = sizeof value;
  ASSERT_EQ(MsiGetProductInfoA(kProduct, "VersionString", value, &length), ERROR_SUCCESS);
  EXPECT_STREQ(value, "3.2.1");
  length = sizeof value;
  ASSERT_EQ(MsiGetProductInfoA(kProduct, "ProductName", value, &length), ERROR_SUCCESS);
  EXPECT_STREQ(value, "Action Product");
  length = sizeof value;
  ASSERT_EQ(MsiGetProductInfoA(kProduct, "InstallLocation", value, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::string(value), PathIn("installed/"));

  char client[39];
  ASSERT_EQ(MsiEnumClientsA(kSharedComponent, 0, client), ERROR_SUCCESS);
  EXPECT_STREQ(client, kProduct);
  EXPECT_EQ(MsiEnumClientsA(kSharedComponent, 1, client), ERROR_NO_MORE_ITEMS);
  length = sizeof value;
  MsiGetComponentPathA(kProduct, kSharedComponent, value, &length);
  EXPECT_EQ(std::string(value), PathIn("installed/main.txt"));

  // The product opens as a session over its cached package.
  MSIHANDLE product = 0;
  ASSERT_EQ(MsiOpenProductA(kProduct, &product), ERROR_SUCCESS);
  EXPECT_EQ(MsiDoActionA(product, "LogHello"), ERROR_SUCCESS);
  MsiCloseHandle(product);

  ASSERT_EQ(RunCommandLine(Tool("Msiexec") + " /x " + kProduct + " /quiet"), 0);
  length = sizeof value;
  EXPECT_EQ(MsiGetProductInfoA(kProduct, "VersionString", value, &length), ERROR_UNKNOWN_PRODUCT);
  EXPECT_EQ(MsiEnumClientsA(kSharedComponent, 0, client), ERROR_UNKNOWN_COMPONENT);
  EXPECT_EQ(MsiOpenProductA(kProduct, &product), ERROR_UNKNOWN_PRODUCT);
  EXPECT_EQ(RunCommandLine(Tool("Msiexec") + " /x " + kProduct), 1605);
}

TEST_F(CustomActionTest, MsiexecRefusesBadCommandLinesAndPackages) {
  EXPECT_EQ(RunCommandLine(Tool("Msiexec") + " /y something"), 1639);
  EXPECT_EQ(RunCommandLine(Tool("Msiexec") + " /i"), 1639);
  EXPECT_EQ(RunCommandLine(Tool("Msiexec") + " /i \"" + PathIn("missing.msi") + "\""), 1619);
  MSIHANDLE product = 0;
  EXPECT_EQ(MsiOpenProductA("not-a-code", &product), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiOpenProductA("{00000000-0000-0000-0000-000000000000}", &product), ERROR_UNKNOWN_PRODUCT);
  EXPECT_EQ(product, 0u);
}

TEST_F(CustomActionTest, Rundll32HandsTheEntrysFullExitCodeToTheCaller) {
  const std::string library = BinDir() + "/libmsitestactions.so";
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",ExitWithCode 1603"), 1603);
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",ExitWithCode 1602"), 1602);
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",EchoCommandLine a b"), 0);
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",NoSuchEntry"), 1);
  // A function of a library it depends on is no entry of the library.
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",exit"), 1);
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + PathIn("missing.so") + "\",ExitWithCode 3"), 1);
  std::string output;
  RunProgram({BinDir() + "/rundll32", library + ",EchoCommandLine", "{A}", "{B}"}, &output);
  EXPECT_EQ(output, "command line: [{A} {B}]\n");
}

TEST_F(CustomActionTest, WindowsProgramNamesFindTheStandIns) {
  // Command lines as the system builds them: "rundll32.exe", "msiexec.exe".
  const std::string library = BinDir() + "/libmsitestactions.so";
  EXPECT_EQ(RunCommandLine("rundll32.exe \"" + library + "\",ExitWithCode 1603"), 1603);
  EXPECT_EQ(RunCommandLine("RUNDLL32.EXE \"" + library + "\",ExitWithCode 1602"), 1602);
  EXPECT_EQ(RunCommandLine("msiexec.exe /i \"" + package_ + "\" /qn"), 0);
  EXPECT_EQ(RunCommandLine(std::string("msiexec.exe /x ") + kProduct + " /qn"), 0);
  EXPECT_EQ(RunCommandLine(std::string("msiexec.exe /x ") + kProduct + " /qn"), 1605);
}

TEST_F(CustomActionTest, AnOpenedProductCarriesItsRegistrationAndTheInternalUiLevel) {
  ASSERT_EQ(RunCommandLine(Tool("Msiexec") + " /i \"" + package_ + "\" /qn ProductVersion=3.2.9"), 0);
  MsiSetInternalUI(INSTALLUILEVEL_FULL, nullptr);
  ASSERT_EQ(MsiOpenProductA("{6a3b1c2d-0003-4a5b-8c9d-0e1f2a3b4c5d}", &session_), ERROR_SUCCESS);
  EXPECT_EQ(Get("ProductCode"), kProduct);  // as registered, whatever case was asked for
  EXPECT_EQ(Get("Installed"), "1");
  EXPECT_EQ(Get("ProductVersion"), "3.2.9");  // the registered version, not the package's
  EXPECT_EQ(Get("UILevel"), "5");
  MsiCloseHandle(session_);
  session_ = 0;

  // Without a user interface the product's own action gets 0 for its question.
  MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
  ASSERT_EQ(MsiOpenProductA(kProduct, &session_), ERROR_SUCCESS);
  EXPECT_EQ(Get("UILevel"), "2");
  EXPECT_EQ(MsiDoActionA(session_, "AskUser"), ERROR_SUCCESS);
  EXPECT_EQ(Get("ANSWER"), "0");
  EXPECT_NE(InstallLog(session_).find("(no user interface: answer 0)"), std::string::npos);
  MsiCloseHandle(session_);
  session_ = 0;

  // A cached package that is gone cannot be opened.
  std::string cached;
  ASSERT_TRUE(CachedPackageOf(kProduct, &cached));
  ASSERT_EQ(std::remove(cached.c_str()), 0);
  MSIHANDLE product = 0;
  EXPECT_EQ(MsiOpenProductA(kProduct, &product), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
  EXPECT_EQ(product, 0u);
}

TEST_F(CustomActionTest, Rundll32EntryOpensAnInstalledProductAndRunsItsAction) {
  ASSERT_EQ(RunCommandLine(Tool("Msiexec") + " /i \"" + package_ + "\" /qn"), 0);
  const std::string library = BinDir() + "/libmsitestactions.so";
  // The entry sets RESULT=1603 in the product's session and runs ReturnResult.
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",RunProductAction " + kProduct + " ReturnResult"),
            1603);
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",RunProductAction " + kProduct + " NoSuchAction"),
            1626);
}

TEST_F(CustomActionTest, InstallLogFileCollectsTheLinesOfChildProcesses) {
  ASSERT_EQ(RunCommandLine(Tool("Msiexec") + " /i \"" + package_ + "\" /qn"), 0);
  const std::string logFile = PathIn("install.log");
  setenv("QUENMARK_MSI_LOG", logFile.c_str(), 1);
  const std::string library = BinDir() + "/libmsitestactions.so";
  EXPECT_EQ(RunCommandLine(Tool("rundll32") + " \"" + library + "\",RunProductAction " + kProduct + " LogHello"), 0);
  unsetenv("QUENMARK_MSI_LOG");
  EXPECT_EQ(ReadFile(logFile),
            "Action start: LogHello.\n"
            "(LogHello) hello from Action Product\n"
            "Action ended: LogHello. Return value 0.\n");

  // In this process: MsiEnableLog names the file; without append it starts empty.
  ASSERT_EQ(MsiEnableLogA(0, logFile.c_str(), 0), ERROR_SUCCESS);
  Open();
  MSIHANDLE record = MsiCreateRecord(0);
  MsiRecordSetStringA(record, 0, "line [ProductName]");
  MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record);
  MsiCloseHandle(record);
  EXPECT_EQ(MsiEnableLogA(0, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(logFile), "line Action Product\n");
  EXPECT_EQ(MsiEnableLogA(0, PathIn("no/such/folder/log").c_str(), 0), ERROR_INVALID_PARAMETER);
}

// A write that moves only a part of a line (as one to a network share may)
// is carried on: every line stands whole in the install log.
TEST_F(CustomActionTest, InstallLogLinesStayWholeWhenWritesComeShort) {
  const std::string logFile = PathIn("short.log");
  ASSERT_EQ(MsiEnableLogA(0, logFile.c_str(), 0), ERROR_SUCCESS);
  Open();
  {
    const testsupport::ShortWrites writes(logFile, 3);
    for (const char* text : {"first line [ProductName]", "second", "x"}) {
      MSIHANDLE record = MsiCreateRecord(0);
      MsiRecordSetStringA(record, 0, text);
      MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record);
      MsiCloseHandle(record);
    }
    EXPECT_GT(writes.Shortened(), 0);
  }
  EXPECT_EQ(MsiEnableLogA(0, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(logFile), "first line Action Product\nsecond\nx\n");
}

}  // namespace
}  // namespace installer_test
