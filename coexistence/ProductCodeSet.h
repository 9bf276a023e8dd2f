// A set of product codes as the installer compares them: a code written in
// another letter case names the same product.
#pragma once

#include <set>
#include <string>

#include "platform/Guid.h"

namespace coexistence {

class ProductCodeSet {
 public:
  // True when the code was not in the set yet.
  bool Insert(const std::string& code) { return keys_.insert(platform::GuidKey(code)).second; }
  bool Contains(const std::string& code) const { return keys_.count(platform::GuidKey(code)) != 0; }

 private:
  std::set<std::string> keys_;
};

}  // namespace coexistence
