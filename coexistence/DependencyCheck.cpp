#include "coexistence/DependencyCheck.h"

#include <string>
#include <vector>

#include "coexistence/ComponentClients.h"
#include "coexistence/DependencyQuestion.h"
#include "coexistence/InstalledState.h"
#include "coexistence/RuleEvaluation.h"
#include "coexistence/RuleTree.h"
#include "coexistence/RunAction.h"
#include "lib/msistd.h"
#include "platform/Guid.h"

namespace coexistence {

int AnswerDependencyQuestion(const char* commandLine) {
  // No install handle here: the lines go to the debugger output only. The
  // command line comes from outside and is logged as it stands.
  msistd::CSession session(0);
  session.SetLogPrefix("CheckProductEx: ");
  const std::string text = commandLine ? commandLine : "";
  session.Log("Started");
  session.Log("Command line: " + msistd::AsItStands(text));

  const msistd::CInstaller installer = session.GetInstaller();
  const std::vector<std::string> codes = installer.Split(text, " ");
  if (codes.size() != 2) {
    session.Log("Wrong number of params");
    return kQuestionNotUnderstood;
  }
  const std::string& code = codes[0];
  const std::string& depend = codes[1];
  session.Log("code: " + msistd::AsItStands(code));
  session.Log("depend: " + msistd::AsItStands(depend));
  // The command line comes from outside: only product codes go on.
  if (!platform::IsBracedGuid(code) || !platform::IsBracedGuid(depend)) {
    session.Log("Not a product code");
    return kQuestionNotUnderstood;
  }

  installer.SetInternalUI(INSTALLUILEVEL_NONE);
  const msistd::CSession product = installer.OpenProduct(code);
  if (product.MsiHandle() == 0) {
    session.Log("Can't open product");
    return kProductNotOpened;
  }
  product.Property("COEXCOMPCODE").Value(depend);
  return static_cast<int>(product.DoAction(kDependencyCheckAction));
}

namespace {

UINT CheckDependencyOnTarget(const msistd::CSession& session) {
  session.Log("Started");
  InstalledState installed;

  const std::string target = session.Property("COEXCOMPCODE").Value();
  if (target.empty()) {
    session.Log("No component code");
    return 0;
  }
  RuleNode tree = BuildXML(session);
  if (!tree) {
    session.Log("No config xml");
    return 0;
  }
  AnnotateRules(session, tree);
  FilterProduct(tree, session.Property("ProductCode").Value(), false);
  session.Log("Filtered by product code...");

  // Rules that fail already are not blamed on the product being removed.
  bool dependent = false;
  if (Evaluate(session, tree)) {
    FilterProduct(tree, target, true);
    dependent = !Evaluate(session, tree);
  }
  session.Log(dependent ? "Detected dependency" : "Dependency not detected");
  session.Log("Final XML: " + msistd::AsItStands(tree.Xml()));
  return dependent ? UINT{ERROR_INSTALL_FAILURE} : UINT{0};
}

}  // namespace

UINT CheckDependency(MSIHANDLE install) { return RunAction(install, "CheckDependency: ", CheckDependencyOnTarget); }

}  // namespace coexistence
