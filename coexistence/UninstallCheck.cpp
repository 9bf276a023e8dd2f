#include "coexistence/UninstallCheck.h"

#include <string>
#include <vector>

#include "coexistence/DependencyQuestion.h"
#include "coexistence/JoinedText.h"
#include "coexistence/ModuleHandle.h"
#include "coexistence/RunAction.h"
#include "lib/msistd.h"

namespace coexistence {

const char* const kFamilyComponent = "{49932F62-7701-42DE-B6A5-45F9A94DBA2B}";

namespace {

// A Yes/No warning for the question, a stop error for the refusal.
const INSTALLMESSAGE kQuestion = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_YESNO | MB_ICONWARNING);
const INSTALLMESSAGE kRefusal = static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_ICONERROR);

// The clients that stand in the way of the removal, by name, in the order asked.
struct Obstacles {
  std::vector<std::string> unasked;    // they could not be asked
  std::vector<std::string> blocking;   // what the policy counts as dependent
};

// The names (or codes) of products, joined for a log line or a message as
// they stand: the installer formats both, and a product's name with brackets
// must not show a property's value.
std::string NamesAsTheyStand(const std::vector<std::string>& names) {
  return msistd::AsItStands(Joined(names, ","));
}

// A product's name for the user; its code when it has none (it may be gone).
// The installer's codes are braced GUIDs, which formatting leaves as they are;
// names and the reasons of failed questions (which may name a folder) are
// logged as they stand.
std::string NameOf(const msistd::CSession& session, const std::string& code) {
  const std::string name = session.GetInstaller().ProductInfo(code, "ProductName");
  return name.empty() ? code : name;
}

Obstacles AskClients(const msistd::CSession& session, const std::string& library, const std::string& policy) {
  Obstacles obstacles;
  const std::string product = session.Property("ProductCode").Value();
  for (const std::string& client : session.GetInstaller().ComponentClients(kFamilyComponent)) {
    if (client == product) continue;
    const DependencyAnswer answer = AskDependency(session, library, client, product);
    if (answer.kind == DependencyAnswer::Kind::Independent) continue;
    const std::string name = NameOf(session, client);
    if (answer.kind == DependencyAnswer::Kind::Dependent) {
      session.Log("Detected dependence from " + msistd::AsItStands(name) + "; code: " + client);
      obstacles.blocking.push_back(name);
      continue;
    }
    // Without an answer the product may depend on this one: only the user
    // may let the removal go on, the other policies refuse it.
    session.Log("Could not ask " + msistd::AsItStands(name) + "; code: " + client + "; " +
                msistd::AsItStands(answer.reason));
    obstacles.unasked.push_back(name);
    if (policy != "ask") obstacles.blocking.push_back(name);
  }
  return obstacles;
}

// The question or refusal: the sentence's own "[ProductName]" is expanded when
// the message is shown, the products' names are shown as they stand.
std::string MessageText(const Obstacles& obstacles) {
  std::string text;
  if (!obstacles.blocking.empty()) {
    text = "You should uninstall " + NamesAsTheyStand(obstacles.blocking) + " before.\n\n";
  }
  if (!obstacles.unasked.empty()) {
    text += "These products could not be asked whether they depend on [ProductName]: " +
            NamesAsTheyStand(obstacles.unasked) + ".\n\n";
  }
  return text;
}

UINT CheckClientsForUninstall(const msistd::CSession& session) {
  session.Log("Checking uninstall condition");

  const std::string policy = session.Property("COEXUNINSTALL").Value();
  const bool quiet = session.Property("UILevel") < 4 && policy != "error";
  if (quiet) session.Log("Launching in silent mode");
  if (policy != "ask" && policy != "deny" && policy != "error") {
    session.Log("Strange uninstall policy: [COEXUNINSTALL]");
    session.Log("Exiting");
    return 0;
  }
  if (!ModuleHandle()) {
    session.Log("Can't detect module handle");
    return 0;
  }
  const std::string library = ModuleFileName();
  if (library.empty()) {
    session.Log("Can't get dll file name");
    return 0;
  }

  const Obstacles obstacles = AskClients(session, library, policy);
  session.Log("Dependence list: " + NamesAsTheyStand(obstacles.blocking));
  if (obstacles.blocking.empty() && obstacles.unasked.empty()) return 0;

  std::string text = MessageText(obstacles);
  if (policy == "ask") {
    text += "Continue uninstallation?";
    return session.Message(kQuestion, text) == IDYES ? UINT{0} : UINT{ERROR_INSTALL_USEREXIT};
  }
  text += "Installation aborted";
  if (quiet) {
    session.Log(text);
  } else {
    session.Message(kRefusal, text);
  }
  return ERROR_INSTALL_FAILURE;
}

}  // namespace

UINT CheckUninstall(MSIHANDLE install) { return RunAction(install, "CheckUninstall: ", CheckClientsForUninstall); }

}  // namespace coexistence
