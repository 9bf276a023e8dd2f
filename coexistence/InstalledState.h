// What the installer says about installed products, asked once per check.
// The machine does not change while one check runs, and a rule tree names the
// same products many times (annotation, evaluation, list filling), so a check
// keeps the answers for as long as it runs.
#pragma once

#include <map>
#include <string>
#include <utility>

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

 private:
  std::map<std::pair<std::string, std::string>, std::string> productInfo_;
};

}  // namespace coexistence
