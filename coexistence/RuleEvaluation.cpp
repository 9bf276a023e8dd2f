#include "coexistence/RuleEvaluation.h"

#include <functional>
#include <vector>

#include "coexistence/InstalledState.h"
#include "coexistence/RuleAttributes.h"
#include "platform/Guid.h"

namespace coexistence {
namespace {

const char* const kTrue = "true";
const char* const kFalse = "false";

bool IsGroup(const std::string& name) { return name == "and" || name == "or"; }
bool IsRule(const std::string& name) { return name == "product" || name == "component"; }

// A product child in a namespace is no client, as no selection of the
// checks takes it for a product rule.
bool HasProductChild(const RuleNode& node) {
  for (const RuleNode& child : node.ChildElements()) {
    if (!child.HasNamespace() && child.Name() == "product") return true;
  }
  return false;
}

bool SetResult(RuleNode node, bool holds) {
  setattr(holds ? kTrue : kFalse, node, "result");
  return holds;
}

// Versions of rules are formatted texts, but most are plain numbers. A text
// without "[" holds no reference and formats to itself, so only texts with
// one are sent to the installer.
std::string FormatVersion(const msistd::CSession& session, const std::string& text) {
  return text.find('[') == std::string::npos ? text : session.Format(text);
}

// A child that a group's failure is made of: a group, or a rule that failed
// (named without a namespace, as the search's path expressions select them).
bool IsGroupOrFailedRule(const RuleNode& node) {
  if (node.HasNamespace()) return false;
  const std::string name = node.Name();
  return IsGroup(name) || (IsRule(name) && attr(node, "result") == kFalse);
}

// Whether a group holds fewer than two such children and so explains nothing.
bool IsEmptyGroup(const RuleNode& group) {
  int members = 0;
  for (const RuleNode& child : group.ChildElements()) {
    if (IsGroupOrFailedRule(child) && ++members == 2) return false;
  }
  return true;
}

// A node named for the log, as it stands: an id is the rule file's text.
std::string NodeLabel(const RuleNode& node) { return msistd::AsItStands(node.Name() + ":" + attr(node, "id")); }

int ElementAncestors(const RuleNode& node) {
  int level = 0;
  for (RuleNode parent = node.Parent(); parent; parent = parent.Parent()) ++level;
  return level;
}

// The log lines in which product and component rules differ.
struct RuleTexts {
  const char* dependPresent;
  const char* dependAbsent;
  const char* incompatibleAbsent;
  bool readsForceFalse;  // only product rules can be forced to fail
};

// Decides a "depend" or "incompatible" rule; present tells whether the
// product, or a client of the component, is installed within the rule's range.
bool CheckRule(const msistd::CSession& log, RuleNode node, const RuleTexts& texts,
               const std::function<bool()>& present) {
  const std::string relation = attr(node, "relation");
  if (relation == "depend") {
    log.Log("Relation: depend");
    if (attr(node, "optional") == kTrue) {
      log.Log("optional condition... return true");
      return SetResult(node, true);
    }
    if (texts.readsForceFalse && !attr(node, "forcefalse").empty()) {
      log.Log("Detected 'forcefalse' attribute. result is 'false'");
      return SetResult(node, false);
    }
    const bool found = present();
    log.Log(found ? texts.dependPresent : texts.dependAbsent);
    return SetResult(node, found);
  }
  if (relation == "incompatible") {
    log.Log("Relation: incompatible");
    if (!attr(node, "remove").empty()) {
      log.Log("Allowed removing... return true...");
      return SetResult(node, true);
    }
    log.Log("Just incompatible");
    const bool found = present();
    log.Log(found ? "Found incompatible product... return false..." : texts.incompatibleAbsent);
    return SetResult(node, !found);
  }
  log.Log("Strange relation: " + msistd::AsItStands(relation));
  return true;
}

}  // namespace

msistd::CSession SessionWithPrefix(const msistd::CSession& session, const std::string& prefix) {
  msistd::CSession copy(session);
  copy.SetLogPrefix(session.LogPrefix() + prefix);
  return copy;
}

bool CheckVersionRange(const std::string& version, const msistd::CSession& session, const std::string& minver,
                       const std::string& maxver) {
  const msistd::CSession log = SessionWithPrefix(session, "CheckVersionRange: ");
  const std::string v = FormatVersion(session, version);
  const std::string low = FormatVersion(session, minver);
  const std::string high = FormatVersion(session, maxver);
  // The formatted values are logged as they stand: formatting them again in
  // the log would expand what their references brought in.
  log.Log("version: " + msistd::AsItStands(v) + "  minver:" + msistd::AsItStands(low) +
          "maxver: " + msistd::AsItStands(high));
  if (v.empty()) return true;
  if (low.empty() && high.empty()) return true;
  const msistd::CInstaller installer = session.GetInstaller();
  if (!low.empty() && installer.CompareVersions(low, v) > 0) return false;
  if (!high.empty() && installer.CompareVersions(v, high) > 0) return false;
  return true;
}

bool CheckNodeVersion(const msistd::CSession& session, const RuleNode& node) {
  const std::string maxver = attr(node, "maxver");
  const std::string minver = attr(node, "minver");
  const std::string version = attr(node, "version");
  return CheckVersionRange(version, session, minver, maxver);
}

bool GetProductInfo(const msistd::CSession& session, RuleNode node) {
  const msistd::CSession log = SessionWithPrefix(session, "GetProductInfo: ");
  if (node.IsNull()) {
    log.Log("No entry node");
    return false;
  }
  const std::string id = attr(node, "id");
  // The ids of the rule file and what the installer says about a product
  // are logged as they stand: the install log formats what it is given.
  log.Log("Get info for node: " + msistd::AsItStands(id));
  if (node.Name() != "product") {
    log.Log("This node is not product");
    return false;
  }
  // Such an id names no installed product, so the rule never matches: a
  // misspelt code in a rule file must show in the install log.
  if (!platform::IsBracedGuid(id)) log.Log("Not a product code: " + msistd::AsItStands(id));
  const std::string location = InstalledState::ProductInfo(session, id, "InstallLocation");
  const std::string name = InstalledState::ProductInfo(session, id, "ProductName");
  const std::string version = InstalledState::ProductInfo(session, id, "VersionString");
  log.Log("Keypath: " + msistd::AsItStands(location));
  log.Log("Name: " + msistd::AsItStands(name));
  log.Log("Version: " + msistd::AsItStands(version));
  if (attr(node, "keypath").empty()) setattr(location, node, "keypath");
  if (attr(node, "name").empty()) setattr(name, node, "name");
  if (attr(node, "version").empty()) setattr(version, node, "version");
  return true;
}

RuleNode FilterProduct(RuleNode tree, const std::string& productCode, bool keepEvaluated) {
  // The code is compared here rather than written into the expression, so no
  // text of the package can change what the expression selects. A rule that
  // writes the code in other letter case names the same installed product (the
  // installer's queries ignore case), so it is the same product here too.
  if (!platform::IsBracedGuid(productCode)) return tree;
  for (RuleNode node : tree.SelectNodes("//product[@id]")) {
    if (!platform::IsSameGuid(attr(node, "id"), productCode)) continue;
    if (!keepEvaluated || attr(node, "result").empty()) {
      RuleNode parent = node.Parent();
      if (parent) parent.RemoveChild(node);
    } else {
      node.SetAttribute("forcefalse", kTrue);
    }
  }
  return tree;
}

bool CheckComponent(const msistd::CSession& session, RuleNode node) {
  const msistd::CSession log = SessionWithPrefix(session, "CheckComponent: ");
  log.Log("Checking for component node: " + msistd::AsItStands(attr(node, "id")));
  static const RuleTexts kTexts = {"Client products detected... return true...",
                                   "Client products NOT detected... return false...",
                                   "Incompatible product not detected... return true...", false};
  // The installed clients in range are the product children that the
  // expansion of the component created.
  return CheckRule(log, node, kTexts, [&]() { return HasProductChild(node); });
}

bool CheckProduct(const msistd::CSession& session, RuleNode node) {
  const msistd::CSession log = SessionWithPrefix(session, "CheckProduct: ");
  const std::string id = attr(node, "id");
  log.Log("Checking for product node: " + msistd::AsItStands(id));
  static const RuleTexts kTexts = {"Product detected... return true...", "So, product not detected... return false...",
                                   "No incompatible product in this node... return true...", true};
  // The installed version is asked only where a rule needs it.
  return CheckRule(log, node, kTexts, [&]() {
    const std::string installed = InstalledState::ProductInfo(session, id, "VersionString");
    return !installed.empty() && CheckVersionRange(installed, log, attr(node, "minver"), attr(node, "maxver"));
  });
}

bool Evaluate(const msistd::CSession& session, RuleNode node) {
  const std::string name = node.Name();
  if (name == "component") return CheckComponent(session, node);
  if (name == "product") return CheckProduct(session, node);
  if (!IsGroup(name)) {
    session.Log("Strange node name: " + name);
    return true;
  }
  // Every child is evaluated, also once the outcome is known, so that every
  // rule of the subtree carries its result.
  const bool isOr = name == "or";
  bool holds = !isOr;
  // The children that take part are the rules and groups named without a
  // namespace, the ones that annotation, filtering and the lists select.
  for (const RuleNode& child : node.ChildElements()) {
    const std::string childName = child.Name();
    if (child.HasNamespace() || (!IsGroup(childName) && !IsRule(childName))) continue;
    const bool childHolds = Evaluate(session, child);
    holds = isOr ? (holds || childHolds) : (holds && childHolds);
  }
  return SetResult(node, holds);
}

RuleNode FindKeyErrorNode(const RuleNode& tree, const msistd::CSession& session) {
  const msistd::CSession log = SessionWithPrefix(session, "FindKeyErrorNode: ");
  log.Log("Detecting key error node");
  log.Log("Trying to detect key group node (and || or)");
  RuleNode best;
  int bestLevel = 1000;
  for (const RuleNode& candidate :
       tree.SelectNodes("//and | //or | //component[@result=\"false\"] | //product[@result=\"false\"]")) {
    log.Log("Processing node: " + NodeLabel(candidate));
    if (IsGroup(candidate.Name()) && IsEmptyGroup(candidate)) {
      log.Log("Empty and/or node");
      continue;
    }
    const int level = ElementAncestors(candidate);
    if (level < bestLevel) {
      log.Log("Potential key error node");
      best = candidate;
      bestLevel = level;
    } else {
      log.Log("Too big level");
    }
  }
  if (!best) return RuleNode();
  RuleNode node = best;
  while (attr(node, "message").empty() && node.Parent()) {
    log.Log("Skipping node: " + NodeLabel(node));
    node = node.Parent();
  }
  // The message is the package's own text, written to be formatted.
  log.Log("Result error node: " + NodeLabel(node) + ":" + attr(node, "message"));
  return node;
}

}  // namespace coexistence
