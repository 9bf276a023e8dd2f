#include "coexistence/InstallCheck.h"

#include <string>
#include <vector>

#include "coexistence/ComponentClients.h"
#include "coexistence/InstalledState.h"
#include "coexistence/JoinedText.h"
#include "coexistence/ProductCodeSet.h"
#include "coexistence/RemoveList.h"
#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleDocument.h"
#include "coexistence/RuleEvaluation.h"
#include "coexistence/RuleTree.h"
#include "coexistence/RunAction.h"
#include "lib/msistd.h"

namespace coexistence {
namespace {

constexpr UINT kInstallFailure = 1603;
constexpr const char* kDefaultErrorText = "[ProductName] can't be installed.";
// An error message without buttons or icon.
const INSTALLMESSAGE kErrorMessage = INSTALLMESSAGE_ERROR;

// An upgrade rule U becomes an "and" of two incompatible rules: N blocks the
// same or a newer version, M an older one unless U allows removing it.
void ExpandUpgrade(RuleNode upgrade) {
  RuleNode parent = upgrade.Parent();
  RuleDocument& document = *upgrade.OwnerDocument();
  RuleNode group = document.CreateElement("and");
  setattr(attr(upgrade, "message"), group, "message");

  RuleNode newer = document.CreateElement(upgrade.Name());
  setattr("incompatible", newer, "relation");
  for (const char* copied : {"optional", "message", "id"}) setattr(attr(upgrade, copied), newer, copied);
  setattr("[ProductVersion]", newer, "minver");

  RuleNode older = document.CreateElement(upgrade.Name());
  setattr("incompatible", older, "relation");
  for (const char* copied : {"optional", "remove", "message", "id", "label", "depends"}) {
    setattr(attr(upgrade, copied), older, copied);
  }
  setattr("[ProductVersion]", older, "maxver");

  if (parent) parent.ReplaceChild(group, upgrade);
  group.AppendChild(newer);
  group.AppendChild(older);
}

void RemoveNodes(const RuleNode& tree, const std::string& xpath) {
  for (const RuleNode& node : tree.SelectNodes(xpath)) {
    RuleNode parent = node.Parent();
    if (parent) parent.RemoveChild(node);
  }
}

// The root lists the names of the blocking products in the tree, each product
// once, also when its rules write its code in two letter cases. An empty
// remove allows nothing (the product blocks), so it counts as none here too.
void ListIncompatibleNames(const msistd::CSession& session, const RuleNode& tree) {
  session.Log("Creating incompatible product list");
  ProductCodeSet seen;
  std::vector<std::string> names;
  for (const RuleNode& product :
       tree.SelectNodes(".//product[@relation=\"incompatible\" and (not(@remove) or @remove=\"\")]")) {
    if (seen.Insert(attr(product, "id"))) names.push_back(attr(product, "name"));
  }
  setattr(Joined(names, ", "), tree, "incompatible");
}

// Logs the error text, tells the user and fails the install. The text is the
// package's own message, written to be formatted ("[ProductName]"): it is
// logged and shown with its references expanded.
UINT RefuseInstall(const msistd::CSession& session, const std::string& text) {
  session.Log("Error message: " + text);
  session.Message(kErrorMessage, text);
  return kInstallFailure;
}

UINT ReportFailure(const msistd::CSession& session, const RuleNode& tree) {
  RemoveNodes(tree, "//*[@result=\"true\"]");
  ListIncompatibleNames(session, tree);
  const RuleNode key = FindKeyErrorNode(tree, session);
  session.Property("COEXIncompatibleNames").Value(attr(tree, "incompatible"));
  session.Log("Final XML tree:\n" + msistd::AsItStands(tree.Xml()));
  return RefuseInstall(session, key ? attr(key, "message") : std::string(kDefaultErrorText));
}

// Without the installed state every product looks absent and every
// "incompatible" rule would hold: the check refuses rather than pass blind.
UINT RefuseUnreadableState(const msistd::CSession& session) {
  session.Log("The installed products cannot be read: the rules cannot be checked");
  return RefuseInstall(session, kDefaultErrorText);
}

UINT CheckRulesForInstall(const msistd::CSession& session) {
  InstalledState installed;

  RuleNode tree = BuildXML(session);
  if (!tree) {
    session.Log("No configuration files extracted");
    return 0;
  }
  if (session.Property("UILevel") < 4 && session.Property("COEXForceDialog").Value().empty()) {
    session.Log("Launching in silent mode");
  }

  for (const RuleNode& upgrade :
       tree.SelectNodes("//component[@relation=\"upgrade\"] | //product[@relation=\"upgrade\"]")) {
    ExpandUpgrade(upgrade);
  }
  AnnotateRules(session, tree);
  if (InstalledState::Unreadable()) return RefuseUnreadableState(session);
  FilterProduct(tree, session.Property("ProductCode").Value(), false);
  session.Log("Result XML (upgrade & extracted):\n" + msistd::AsItStands(tree.Xml()));

  const bool holds = Evaluate(session, tree);
  session.Log(std::string("Result of tree: ") + (holds ? "true" : "false"));
  session.Log("Result XML after checking:\n" + msistd::AsItStands(tree.Xml()));
  if (!holds) return ReportFailure(session, tree);

  session.Log("Removing all 'false' nodes");
  RemoveNodes(tree, "//*[@result=\"false\"]");
  session.Log("Final XML tree:\n" + msistd::AsItStands(tree.Xml()));
  FillRemoveList(session, tree);
  return 0;
}

}  // namespace

UINT CheckInstall(MSIHANDLE install) { return RunAction(install, "CheckInstall: ", CheckRulesForInstall); }

}  // namespace coexistence
