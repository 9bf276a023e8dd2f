// Arguments for one attribute of an installed product through the string getter.
#pragma once

#include "lib/MsiChar.h"

namespace msistd {

class _CProductInfo {
 public:
  _CProductInfo(const string* product, const string* attribute) : product(product), attribute(attribute) {}
  virtual ~_CProductInfo() = default;

  const string* product;    // product code, not owned
  const string* attribute;  // attribute name, not owned
};

}  // namespace msistd
