#include "coexistence/DependencyQuestion.h"

#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/Guid.h"
#include "platform/Process.h"

namespace coexistence {

const char* const kDependencyCheckAction = "CheckDependencyPr.65948786_2F26_4201_B6A5_E24C6AEC0F8F";

namespace {

constexpr const char* kRundllProgram = "rundll32.exe";
constexpr const char* kEntry = ",CheckProductEx";

DependencyAnswer NotAsked(const std::string& reason) { return {DependencyAnswer::Kind::NotAsked, reason}; }

// The exit code through a record, so that the installer writes the number.
void LogExitCode(const msistd::CSession& session, int code) {
  msistd::CRecord record = session.GetInstaller().CreateRecord(2);
  record[0].Value("Exit code: [1]");
  record[1].Value(code);
  session.Message(record);
}

}  // namespace

DependencyAnswer AnswerOfExitCode(int code) {
  switch (code) {
    case 0:
      return {DependencyAnswer::Kind::Independent, ""};
    case 3:
    case ERROR_INSTALL_USEREXIT:
    case ERROR_INSTALL_FAILURE:
      return {DependencyAnswer::Kind::Dependent, ""};
    case kProductNotOpened:
      return NotAsked("its product could not be opened");
    case ERROR_FUNCTION_NOT_CALLED:
      return NotAsked("its package has no dependency-check action");
    case kQuestionNotUnderstood:
      return NotAsked("the question was not understood");
    default:
      return NotAsked("the question ended with code " + std::to_string(code) + " and no answer");
  }
}

std::string DependencyCommandLine(const std::string& library, const std::string& client,
                                  const std::string& product) {
  return std::string(kRundllProgram) + " \"" + library + "\"" + kEntry + " " + client + " " + product;
}

std::vector<std::string> DependencyArguments(const std::string& library, const std::string& client,
                                             const std::string& product) {
  return {platform::JoinPath(platform::SystemLibraryDirectory(), kRundllProgram), library + kEntry, client, product};
}

DependencyAnswer AskDependency(const msistd::CSession& session, const std::string& library, const std::string& client,
                               const std::string& product) {
  // The codes become arguments of another process; only product codes may.
  if (!platform::IsBracedGuid(client) || !platform::IsBracedGuid(product)) {
    return NotAsked("\"" + client + "\" and \"" + product + "\" are not both product codes");
  }
  // The library's own path may hold brackets (its install folder): the line
  // is logged as it stands.
  session.Log("Command line: " + msistd::AsItStands(DependencyCommandLine(library, client, product)));
  platform::Process process;
  std::string error;
  if (!process.Start(DependencyArguments(library, client, product), "", &error)) {
    session.Log("Can't create process");
    return NotAsked("its process could not be started: " + error);
  }
  session.Log("Process id: " + std::to_string(process.Id()));
  process.Wait();
  int code = -1;
  if (!process.ExitCode(&code) || code < 0) {
    session.Log("Can't get process exit code");
    return NotAsked("the exit code of its process could not be read");
  }
  LogExitCode(session, code);
  return AnswerOfExitCode(code);
}

}  // namespace coexistence
