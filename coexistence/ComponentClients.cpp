#include "coexistence/ComponentClients.h"

#include <string>
#include <vector>

#include "coexistence/InstalledState.h"
#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleDocument.h"
#include "coexistence/RuleEvaluation.h"

namespace coexistence {
namespace {

// A created child carries the client's own data and the rule's settings.
void AppendClient(RuleNode component, const std::string& productCode, const std::string& name,
                  const std::string& path, const std::string& version) {
  RuleNode child = component.OwnerDocument()->CreateElement("product");
  setattr(productCode, child, "id");
  setattr(name, child, "name");
  setattr(path, child, "keypath");
  setattr(version, child, "version");
  for (const char* copied : {"relation", "remove", "optional", "label", "depends"}) {
    setattr(attr(component, copied), child, copied);
  }
  component.AppendChild(child);
}

}  // namespace

bool GetComponentClients(const msistd::CSession& session, RuleNode node) {
  const msistd::CSession log = SessionWithPrefix(session, "GetComponentClients: ");
  if (node.IsNull()) {
    log.Log("No entry node");
    return false;
  }
  const std::string component = attr(node, "id");
  // The component's id and what the installer says about its clients are
  // logged as they stand: the install log formats what it is given. (The
  // clients' codes are braced GUIDs, which formatting leaves as they are.)
  log.Log("Get clients for node: " + msistd::AsItStands(component));
  if (node.Name() != "component") {
    log.Log("This node is not component");
    return false;
  }
  const std::vector<std::string> clients = InstalledState::ComponentClients(session, component);
  if (clients.empty()) {
    log.Log("No clients found");
    return true;
  }
  log.Log("ok, it has clients... let's check for every client...");
  const std::string minver = attr(node, "minver");
  const std::string maxver = attr(node, "maxver");
  for (const std::string& product : clients) {
    log.Log("Product code: " + product);
    const std::string path = InstalledState::ComponentPath(session, product, component);
    if (path.empty()) {
      log.Log("Can't get component path");
      continue;
    }
    log.Log("Component key path: " + msistd::AsItStands(path));
    const std::string version = InstalledState::ProductInfo(session, product, "VersionString");
    log.Log("Product version: " + msistd::AsItStands(version));
    if (version.empty() || !CheckVersionRange(version, log, minver, maxver)) {
      log.Log("Version mismatch");
      continue;
    }
    node.SetAttribute("keypath", path);
    const std::string name = InstalledState::ProductInfo(session, product, "ProductName");
    AppendClient(node, product, name, path, version);
    log.Log("Product name: " + msistd::AsItStands(name));
  }
  return true;
}

void AnnotateRules(const msistd::CSession& session, const RuleNode& tree) {
  for (const RuleNode& product : tree.SelectNodes("//product[@id]")) GetProductInfo(session, product);
  for (const RuleNode& component : tree.SelectNodes("//component[@id]")) GetComponentClients(session, component);
}

}  // namespace coexistence
