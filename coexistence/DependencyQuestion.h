// Asking another installed product whether it depends on the product being
// removed. Its own rules answer, in a process of its own: rundll32 runs this
// library's CheckProductEx, which opens that product and runs its
// dependency-check action; the process's exit code is the answer.
#pragma once

#include <string>
#include <vector>

#include "lib/msistd.h"

namespace coexistence {

// The action every product package of the family carries to run CheckDependency.
extern const char* const kDependencyCheckAction;

// Exit codes of CheckProductEx when no rule of the other product was asked.
constexpr int kQuestionNotUnderstood = 87;  // its command line was not two product codes
constexpr int kProductNotOpened = 1619;     // the product or its cached package cannot be opened

struct DependencyAnswer {
  enum class Kind { Independent, Dependent, NotAsked };
  Kind kind = Kind::NotAsked;
  std::string reason;  // why a product could not be asked
};

// What an exit code of the question means: 0 independent; 3, 1602 and 1603
// dependent; every other code (the product could not be opened, its action is
// missing, the process was ended from outside ...) no answer.
DependencyAnswer AnswerOfExitCode(int code);

// The command line of the question as the system writes it (for the log).
std::string DependencyCommandLine(const std::string& library, const std::string& client,
                                  const std::string& product);
// The same question as the argument vector it is started from: rundll32 of
// the system folder by its absolute path, the library's entry, the two codes.
std::vector<std::string> DependencyArguments(const std::string& library, const std::string& client,
                                             const std::string& product);

// Asks client, in a child process that is waited for without a time limit,
// whether it depends on product (the one being removed). Both codes must be
// braced GUIDs. Logs through session what was started and what came back.
DependencyAnswer AskDependency(const msistd::CSession& session, const std::string& library, const std::string& client,
                               const std::string& product);

}  // namespace coexistence
