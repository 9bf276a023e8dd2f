// XmlText: a parser-library (UTF-16) copy of a narrow text, released when it
// goes out of scope.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

class XmlText {
 public:
  explicit XmlText(const char* text);
  ~XmlText();
  XmlText(const XmlText&) = delete;
  XmlText& operator=(const XmlText&) = delete;
  const XMLCh* get() const { return value; }

 private:
  XMLCh* value;
};
