// Arguments for a component's installed path through the string getter.
#pragma once

#include "lib/MsiChar.h"

namespace msistd {

class _CComponentPath {
 public:
  _CComponentPath(const string* product, const string* component) : product(product), component(component) {}
  virtual ~_CComponentPath() = default;

  const string* product;    // product code, not owned
  const string* component;  // component code, not owned
};

}  // namespace msistd
