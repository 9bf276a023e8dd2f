// What the installer says about installed products, asked once per check.
// The machine does not change while one check runs, and a rule tree names the
// same products many times (annotation, evaluation, list filling), so a check
// keeps the answers for as long as it runs.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/msistd.h"

namespace coexistence {

class InstalledState {
 public:
  // Keeps answers from construction until destruction; scopes do not nest.
  InstalledState();
  ~InstalledState();
  InstalledState(const InstalledState&) = delete;
  InstalledState& operator=(const InstalledState&) = delete;

  // The product's attribute ("VersionString", "ProductName", "InstallLocation");
  // "" when it is not installed. Inside a scope the installer is asked once
  // per product and attribute; outside, every time.
  static std::string ProductInfo(const msistd::CSession& session, const std::string& product,
                                 const std::string& attribute);
  // The products that installed the component, in the installer's order.
  static std::vector<std::string> ComponentClients(const msistd::CSession& session, const std::string& component);
  // The component's key path for one of its clients; "" when there is none.
  static std::string ComponentPath(const msistd::CSession& session, const std::string& product,
                                   const std::string& component);
  // Whether the installer said, within the scope, that it cannot read what is
  // installed at all (its installed-products store is damaged). Every product
  // then looks absent, so no rule can be decided.
  static bool Unreadable();

 private:
  // After an empty answer: asks the installer once per scope whether it can
  // read what is installed (the machine does not change within a check).
  void NoteEmptyAnswer();

  bool storeProbed_ = false;
  bool unreadable_ = false;
  typedef std::pair<std::string, std::string> Key;
  std::map<Key, std::string> productInfo_;
  std::map<std::string, std::vector<std::string>> componentClients_;
  std::map<Key, std::string> componentPaths_;
};

}  // namespace coexistence
